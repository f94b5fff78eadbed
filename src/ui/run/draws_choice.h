#pragma once
// The window's choice of draw scheme ("Random numbers"), its words, and how a
// run of a scheme is replayed. The scheme belongs to a run, like its seed: a
// scenario file does not hold it.
#include <QComboBox>
#include <QString>
#include <cstdint>

#include "engine/draw_scheme.h"
#include "ui/ui_text.h"

namespace torv::ui {

inline QString DrawsToolTip() {
  return QStringLiteral(
      "Sequential: every random number comes from one stream in the model's own order of draws, the model "
      "as specified.\n"
      "Keyed: each source of randomness (contamination events, each lot, each test, the retail sample) draws "
      "from its own stream, so runs on the same seed with other inputs differ by the inputs, not by where "
      "their draws fell: comparisons and fits see the model, not noise.");
}

// "Sequential" and "Keyed", each holding its scheme; `initial` shown.
inline QComboBox* DrawsChoice(const char* name, DrawScheme initial) {
  auto* draws = new QComboBox;
  draws->setObjectName(QString::fromLatin1(name));
  draws->addItem(QStringLiteral("Sequential"), static_cast<int>(DrawScheme::Sequential));
  draws->addItem(QStringLiteral("Keyed"), static_cast<int>(DrawScheme::Keyed));
  draws->setCurrentIndex(draws->findData(static_cast<int>(initial)));
  draws->setToolTip(DrawsToolTip());
  return draws;
}

inline DrawScheme ChosenDraws(const QComboBox& box) { return static_cast<DrawScheme>(box.currentData().toInt()); }

// "sequential" or "keyed", as the runner names them.
inline QString DrawsName(DrawScheme draws) { return Qs(DrawSchemeName(draws)); }

// The runner's options that replay a run of this seed and scheme.
inline QString ReplayOptions(uint32_t seed, DrawScheme draws) {
  return QStringLiteral("--seed %1").arg(seed) +
         (draws == DrawScheme::Sequential ? QString() : QStringLiteral(" --draws ") + DrawsName(draws));
}

}  // namespace torv::ui
