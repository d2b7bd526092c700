// Reads tests/data/seeded_deviates.csv (its path comes from CMake as
// VRAX_SEEDED_DEVIATES) once, on first use.
#include "support/seeded_deviates.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace vrax::testing {
namespace {

std::vector<std::string> split(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, separator)) fields.push_back(field);
  if (!line.empty() && line.back() == separator) fields.emplace_back();
  return fields;
}

std::vector<SeededDeviate> read_table() {
  std::ifstream in(VRAX_SEEDED_DEVIATES);
  EXPECT_TRUE(in) << "cannot read " << VRAX_SEEDED_DEVIATES;
  std::vector<SeededDeviate> rows;
  std::string line;
  std::getline(in, line);  // the column names
  // case,export,arguments,output,draw,value,bits,uniforms,route,golden
  while (std::getline(in, line)) {
    const auto f = split(line, ',');
    if (f.size() != 10) {
      ADD_FAILURE() << "a malformed row: " << line;
      continue;
    }
    SeededDeviate row;
    row.name = f[0];
    row.export_name = f[1];
    for (const auto& a : split(f[2], ' ')) row.arguments.push_back(std::strtof(a.c_str(), nullptr));
    row.output = f[3];
    row.draw = std::atoi(f[4].c_str());
    row.is_real = !f[6].empty();
    if (row.is_real)
      row.bits = static_cast<std::uint32_t>(std::strtoul(f[6].c_str(), nullptr, 16));
    else
      row.integer = std::atoi(f[5].c_str());
    row.uniforms = std::atoi(f[7].c_str());
    rows.push_back(row);
  }
  EXPECT_FALSE(rows.empty()) << VRAX_SEEDED_DEVIATES << " has no rows";
  return rows;
}

}  // namespace

const std::vector<SeededDeviate>& seeded_deviates() {
  static const std::vector<SeededDeviate> rows = read_table();
  return rows;
}

const SeededDeviate& seeded_deviate(std::string_view name, int draw) {
  for (const auto& row : seeded_deviates())
    if (row.name == name && row.draw == draw) return row;
  ADD_FAILURE() << "no seeded deviate " << name << " #" << draw;
  static const SeededDeviate none;
  return none;
}

}  // namespace vrax::testing
