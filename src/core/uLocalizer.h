#pragma once
// Localization of the code's own texts. Every user-visible text carries a "lang" key and its English
// default; the active language file may replace it.

#include <QString>

// The translation of key in the active language, or defaultText when there is none.
QString LocalizeText(const QString& key, const QString& defaultText);
