#pragma once
// The interface of anything that translates texts by key.

#include <QString>
#include <QUuid>

#include <memory>

class IStringLocalizer {
 public:
  static constexpr QUuid IID{0xFF0FC34C, 0xBB26, 0x4809, 0x97, 0x01, 0x37, 0x52, 0x79, 0xC9, 0x39, 0xAD};
  virtual ~IStringLocalizer() = default;
  // The translation of key, or the default text.
  virtual QString LocalizeString(const QString& key, const QString& defaultText) = 0;
};

using IStringLocalizerPtr = std::shared_ptr<IStringLocalizer>;
