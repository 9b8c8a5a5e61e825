// The credits table: who made which part of the program. Built once at start-up and
// turned into the text that the About box lists. Plain C++, no GUI toolkit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The program's author, also named on the About box's second title line.
inline constexpr const char* kAuthorName = "Velkor authors";

// One credits entry: a contributor and what they made.
struct TCredit {
  std::string Name;                // the contributor's name
  std::vector<std::string> Roles;  // what the contributor made, one role per element
  std::int32_t RoleCount = 0;      // number of elements of Roles
};

// The table: the entries in the order they were added.
struct TCredits {
  std::vector<TCredit> Items;
  std::int32_t Count = 0;  // number of elements of Items
};

// The one table of the program; empty until BuildCredits runs.
extern TCredits Credits;

// Appends an empty entry named `name` to Credits and sets `index` to its position.
// Cannot fail (short of running out of memory).
void AddCredit(const std::string& name, std::int32_t& index);

// Appends `role` to the entry of Credits at `index`. An index outside the table does
// nothing, so a stale or hostile index never writes past the array.
void AddRole(const std::string& role, std::int32_t index);

// The whole table as one text: each name, then each of its roles on its own line after a
// tab; entries are separated by an empty line. Lines are separated by CR ("\r") alone;
// the text holds no line feeds, no leading and no trailing separator. Empty table: "".
std::string CreditsText();

// Fills Credits with the program's four entries, one role each. Starts from an empty
// table, so calling it again leaves the same four entries rather than eight.
void BuildCredits();
