#pragma once
// Texts compared as standard strings (S(a) == S(b)), so that a failing comparison prints both texts
// and their difference.

#include <QString>

#include <string>
#include <type_traits>

inline std::string S(const QString& text) {
  return text.toStdString();
}
inline std::string S(const std::string& text) {
  return text;
}
inline std::string S(const char* text) {
  return text;
}
template <typename T>
T S(T value) requires std::is_arithmetic_v<T> {
  return value;
}
