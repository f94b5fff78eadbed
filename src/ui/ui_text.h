#pragma once
// Texts between the engine (UTF-8 std::string) and the window (QString),
// and the window's two ways of writing a number.
#include <QString>
#include <string>
#include <string_view>

namespace torv::ui {

inline QString Qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
inline std::string Std(const QString& text) { return text.toStdString(); }

// The window's title, used by every message box.
inline QString AppTitle() { return QStringLiteral("Torv"); }

// Numbers in the window's tables: four significant digits, "E" exponents
// (7.402E-06, 0.6523, 10000), as the result grids write them.
QString ShortNumber(double value);
// The shortest text that reads back as exactly the value, for files and hints.
QString ExactNumber(double value);

}  // namespace torv::ui
