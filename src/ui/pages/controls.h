#pragma once
// Builders for the input pages' frames, per-size rows and columns, over the
// named controls every part of the window uses.
#include <QAnyStringView>
#include <QLabel>
#include <QString>
#include <initializer_list>
#include <span>

#include "ui/named_controls.h"

class QGridLayout;
class QGroupBox;
class QLayout;
class QVBoxLayout;
class QWidget;

namespace torv::ui {

// The hidden "Inputs changed since this run" banner of a result page.
QLabel* StaleResultsLabel();

// A grid layout for a frame's body, with the window's compact spacing.
QGridLayout* FrameGrid(QWidget* frame);

// A wider frame gives its room to the empty column `firstFreeColumn`, right
// of the fields, so that captions and their boxes stay side by side.
void KeepFieldsBesideLabels(QGridLayout& grid, int firstFreeColumn);

// A frame of captioned text boxes, one a line, the caption left of its box
// and the box level with its caption's first line (or as `boxAlignment` says).
struct FieldLine {
  QString Caption;
  const char* Control;
};
QGroupBox* FieldsFrame(QAnyStringView name, const QString& caption, std::span<const FieldLine> lines,
                       Qt::Alignment boxAlignment = Qt::AlignTop);
inline QGroupBox* FieldsFrame(QAnyStringView name, const QString& caption, std::initializer_list<FieldLine> lines,
                              Qt::Alignment boxAlignment = Qt::AlignTop) {
  return FieldsFrame(name, caption, std::span<const FieldLine>(lines.begin(), lines.size()), boxAlignment);
}

// A column of such frames, top to bottom, with the spare room below them.
struct FieldsFrameSpec {
  const char* Name;
  QString Caption;
  std::span<const FieldLine> Lines;
};
QVBoxLayout* FieldsColumn(std::initializer_list<FieldsFrameSpec> frames);

// The label of a per-size row ("Large:") and the control-name suffix.
struct SizeRow {
  const char* RowLabel;
  const char* Suffix;
};
inline constexpr SizeRow kSizeRows[] = {{"Large:", "Large"}, {"Small:", "Small"}, {"Very Small:", "VerySmall"}};
inline constexpr const char* kPlantsLabels[] = {"Large Plants", "Small Plants", "Very Small Plants"};

// A per-size control's name: the stem and the size's suffix ("txtNLotLarge").
QString SizeControlName(const char* stem, const SizeRow& size);

// A heading centred over its column, wrapping if need be, resting on the
// line below it.
QLabel* ColumnHeading(const QString& caption);

// A row per plant size from `firstRow` down: the size's label, then a text
// box `width` wide per stem, centred in the columns after it.
void AddSizeRows(QGridLayout& grid, int firstRow, std::initializer_list<const char*> stems, int width);

// A frame's column of option buttons or check boxes, closely spaced.
QVBoxLayout* CompactColumn(QGroupBox* frame);

// Lays out `page` as two equally wide columns, in a body that scrolls when
// the window is smaller than the layout.
void TwoColumnPage(QWidget& page, QLayout* left, QLayout* right);

}  // namespace torv::ui
