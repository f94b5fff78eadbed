#pragma once
// Texts between the engine (UTF-8 std::string) and the window (QString).
#include <QString>
#include <string>
#include <string_view>

namespace torv::ui {

inline QString Qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
inline std::string Std(const QString& text) { return text.toStdString(); }

// The window's title, used by every message box.
inline QString AppTitle() { return QStringLiteral("Torv"); }

}  // namespace torv::ui
