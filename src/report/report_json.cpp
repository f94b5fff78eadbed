/*
 * Renders a report as one JSON object by walking its fields, with tables looked up by index and
 * groups handled by recursion. The ordered JSON type keeps members in the order they were
 * inserted, so the order of fields and columns in the report decides the order in the output.
 */
#include "report/report_json.h"

#include <nlohmann/json.hpp>

namespace torv::report {
namespace {

using Json = nlohmann::ordered_json;

struct JsonValue {
  Json operator()(std::monostate) const { return nullptr; }
  // A number that is not finite is held as it is here and becomes null when the library writes it
  // out.
  Json operator()(double value) const { return value; }
  Json operator()(long long count) const { return count; }
  Json operator()(const std::string& text) const { return text; }
  Json operator()(YesNo flag) const { return flag.Yes; }
};

Json ValueJson(const Value& value) { return std::visit(JsonValue{}, value); }

Json RowJson(const Table& table, const std::vector<Cell>& row, const std::vector<size_t>& columns) {
  Json object = Json::object();
  for (size_t c : columns) object[table.Columns[c].JsonKey] = c < row.size() ? ValueJson(row[c].Exact) : Json();
  return object;
}

Json TableJson(const Table& table, Field::Form form) {
  const std::vector<size_t> columns = table.JsonColumns();
  if (form == Field::Form::Rows) {
    Json rows = Json::array();
    for (const std::vector<Cell>& row : table.Rows) rows.push_back(RowJson(table, row, columns));
    return rows;
  }
  Json keyed = Json::object();
  // Rows with the same first text share one key, and the later row replaces the earlier. An empty
  // row is skipped because it has no first cell to name it.
  for (const std::vector<Cell>& row : table.Rows)
    if (!row.empty()) keyed[row.front().Shown] = RowJson(table, row, columns);
  return keyed;
}

// Declared ahead because FieldJson calls it for groups while it calls FieldJson for each member.
Json FieldsJson(const Report& report, const std::vector<Field>& fields, Json object);

Json FieldJson(const Report& report, const Field& field) {
  switch (field.As) {
    case Field::Form::Single:
      return ValueJson(field.Single);
    case Field::Form::List: {
      Json items = Json::array();
      for (const Value& item : field.Items) items.push_back(ValueJson(item));
      return items;
    }
    case Field::Form::Rows:
    case Field::Form::KeyedRows:
      // An index past the tables gives an empty array, for keyed rows as well.
      return field.Table < report.Tables.size() ? TableJson(report.Tables[field.Table], field.As) : Json::array();
    case Field::Form::Group:
      return FieldsJson(report, field.Fields, Json::object());
  }
  return nullptr;
}

Json FieldsJson(const Report& report, const std::vector<Field>& fields, Json object) {
  // A repeated key overwrites the earlier member, "base_seed" and "draws" included.
  for (const Field& field : fields) object[field.Key] = FieldJson(report, field);
  return object;
}

}  // namespace

std::string ReportJson(const Report& report) {
  Json object{{"base_seed", report.BaseSeed}, {"draws", std::string(DrawSchemeName(report.Draws))}};
  return FieldsJson(report, report.Fields, std::move(object)).dump(2) + "\n";
}

}  // namespace torv::report
