/*
 * Builds the two shared image lists on the first call of GetCoreImages and hands out the same
 * object until the Qt application is destroyed, when a post routine frees it.
 */
#include "duCoreImages.h"

#include <QCoreApplication>

#include <memory>

namespace {
// Pictures of the export formats, by format code (a missing theme icon stays blank).
const QList<TImageList::TEntry> kFileTypeImages = {
    {0, "application-vnd.ms-excel"}, {1, "application-msword"}, {2, "text-rtf"},   {3, "text-html"},
    {4, "text-xml"},                 {5, "text-csv"},           {6, "text-plain"}, {7, "application-pdf"},
    {8, "application-x-sql"},        {9, "x-office-document"},  {10, "x-office-spreadsheet"},
    {11, "application-vnd.oasis.opendocument.spreadsheet"},     {12, "application-vnd.oasis.opendocument.text"},
    {13, "application-vnd.openxmlformats-officedocument.wordprocessingml.document"},
    {14, "application-x-dbf"},       {15, "application-vnd.ms-access"},   {16, "edit-copy"},
    {17, "application-x-executable"}};
const QList<TImageList::TEntry> kMenuImages = {
    {0, "document-open"}, {1, "document-save"}, {2, "list-add"}, {3, "list-remove"}, {4, "edit-clear"}};

// Reached through a function because qAddPostRoutine takes a plain function pointer, so the lambda
// that frees the object can capture nothing.
std::unique_ptr<TdmCoreImages>& Instance() {
  static std::unique_ptr<TdmCoreImages> instance;
  return instance;
}
}  // namespace

// 18 and 5 match the tables, whose codes run from 0 to 17 and from 0 to 4; keep them in step when
// an entry is added.
TdmCoreImages::TdmCoreImages()
    : FileTypes({16, 16}, 18, kFileTypeImages), MenuImages({16, 16}, 5, kMenuImages) {}

TdmCoreImages* GetCoreImages() {
  auto& instance = Instance();
  if (!instance) {
    instance = std::make_unique<TdmCoreImages>();
    // Pictures must go while the GUI application still exists.
    qAddPostRoutine([] { Instance().reset(); });
  }
  // Ownership stays with Instance, so callers must not delete the pointer.
  return instance.get();
}
