#pragma once
// An analysis result as one neutral report: tables of exact values with the
// text a reader sees beside each, the printed form as sections of lines and
// tables, and the fields of its JSON. Every output of an analysis (the
// runner's text, CSV and JSON, the window's tables) is rendered from it, so a
// figure is worked out once and written the same way everywhere.
//
// How a view renders a table: one view column for each column whose Heading
// is not empty (ShownColumns(), in that order), the heading as its title;
// each cell shows Cell::Shown and keeps Cell::Exact behind it (Qt::UserRole
// data and the tooltip's every digit for a double, so sorting and copying
// use the exact value). A view that wants a column the printed form leaves
// out (the CSV's "undefined", say) finds it by its key with ColumnByCsvKey
// and shows the cell's Shown text (or its exact value) under a heading of its
// own. Exact is empty (std::monostate) where the analysis has no value.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/draw_scheme.h"

namespace torv::report {

// A yes or no (a target met); a type of its own, so that no pointer or
// number becomes one by conversion.
struct YesNo {
  bool Yes = false;
};

// A value as the analysis gave it: none (not defined), a real number, a whole
// count, a text (a name, a verdict), or a yes or no.
using Value = std::variant<std::monostate, double, long long, std::string, YesNo>;

// The number, or no value.
Value NumberValue(const std::optional<double>& value);

struct Cell {
  Value Exact;
  std::string Shown;  // "4.484e-06", "refused", "75%", "0.43 to 2.5"; empty for no value
};

// Four significant digits, the printed tables' form of a number.
std::string ShortNumber(double value);

// A number shown to four significant digits; no value shows as empty.
Cell Number(const std::optional<double>& value);
// A number shown as `shown` ("refused", "75%").
Cell Number(const std::optional<double>& value, std::string shown);
Cell Count(long long count);
Cell Text(std::string text);
// "low to high" for reading, with no exact value of its own: the bounds stand
// as numbers in columns of their own. Empty when there is no interval.
Cell Range(const std::optional<double>& low, const std::optional<double>& high);

struct Column {
  std::string Heading;  // the printed table's and the views' title; empty: not shown
  std::string CsvKey;   // the CSV's heading; empty: not in the CSV
  std::string JsonKey;  // the key in each JSON row; empty: not in the JSON
};

struct Table {
  std::vector<Column> Columns;
  std::vector<std::vector<Cell>> Rows;  // each with one cell per column
  // The JSON's order of the columns, when it is not the columns' own.
  std::vector<size_t> JsonOrder;

  std::vector<size_t> ShownColumns() const;
  std::vector<size_t> CsvColumns() const;
  std::vector<size_t> JsonColumns() const;
  std::optional<size_t> ColumnByCsvKey(const std::string& key) const;
};

// A part of the printed form: lines, then a table if any, then lines that
// note its rows. Sections stand apart by a blank line.
struct Section {
  std::vector<std::string> Lines;
  std::optional<size_t> Table;  // into Report::Tables
  std::vector<std::string> After;
};

Section LinesSection(std::vector<std::string> lines);
// Tables[table] under `lines`, with `after` right under it.
Section TableSection(size_t table, std::vector<std::string> lines = {}, std::vector<std::string> after = {});

// One member of the JSON object.
struct Field {
  enum class Form {
    Single,     // Single
    List,       // Items, as an array
    Rows,       // Tables[Table] as an array of objects of its JSON columns
    KeyedRows,  // Tables[Table] as an object: each row's first cell's text -> its JSON columns
    Group,      // Fields, as an object
  };
  std::string Key;
  Form As = Form::Single;
  Value Single;
  std::vector<Value> Items;
  size_t Table = 0;
  std::vector<Field> Fields;
};

Field SingleField(std::string key, Value value);
Field ListField(std::string key, std::vector<Value> items);
Field SeedsField(const std::vector<uint32_t>& seeds);
Field TableField(std::string key, size_t table, Field::Form form);
Field GroupField(std::string key, std::vector<Field> fields);

struct Report {
  // What every analysis output names: the base seed and the draws.
  uint32_t BaseSeed = 0;
  DrawScheme Draws = DrawScheme::Keyed;
  std::vector<uint32_t> Seeds;  // the seeds the analysis ran
  // Tables[0] is the report's main table, the one the CSV holds.
  std::vector<Table> Tables;
  std::vector<Section> Sections;
  // The JSON object's members after "base_seed" and "draws".
  std::vector<Field> Fields;
};

// The lines of a text whose lines each end in "\n".
std::vector<std::string> LinesOf(const std::string& text);

}  // namespace torv::report
