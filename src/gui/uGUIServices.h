#pragma once
// A small registry of services by interface: lets a low unit ask for a service that a higher one
// provides (the base forms ask the program's form manager for environment infos, for instance)
// without depending on it. A provider registers itself when it is ready and registers null before
// it goes away; a unit that finds no provider falls back to its own default behaviour.
//
// The registry is used from the GUI thread only.

#include <typeindex>
#include <typeinfo>

namespace gui_services_detail {
void* Find(const std::type_index& type);
void Set(const std::type_index& type, void* service);
}  // namespace gui_services_detail

// Makes the service (not owned) the provider of the interface I; null unregisters.
template <typename I>
void RegisterGUIService(I* service) {
  gui_services_detail::Set(std::type_index(typeid(I)), service);
}

// The provider of the interface I, or null.
template <typename I>
I* GetGUIService() {
  return static_cast<I*>(gui_services_detail::Find(std::type_index(typeid(I))));
}
