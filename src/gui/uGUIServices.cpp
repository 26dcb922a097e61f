/*
 * Holds one untyped provider pointer per interface type in a map built on first use, so
 * registration works even during static initialisation; a later provider replaces the earlier one.
 */
#include "uGUIServices.h"

#include <unordered_map>

namespace {

std::unordered_map<std::type_index, void*>& Services() {
  static std::unordered_map<std::type_index, void*> services;
  return services;
}

}  // namespace

namespace gui_services_detail {

void* Find(const std::type_index& type) {
  const auto found = Services().find(type);
  return found == Services().end() ? nullptr : found->second;
}

void Set(const std::type_index& type, void* service) {
  if (service)
    Services()[type] = service;
  else
    Services().erase(type);
}

}  // namespace gui_services_detail
