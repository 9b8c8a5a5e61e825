/*
 * Builds the credits table in one global and flattens it into display text. BuildCredits empties
 * the table, then adds each fixed entry through AddCredit, whose index result tells AddRole where
 * the role goes; CreditsText only reads what they left.
 */
#include "app/Torvik_Credits.h"

TCredits Credits;

void AddCredit(const std::string& name, std::int32_t& index) {
  index = Credits.Count;
  Credits.Count = Credits.Count + 1;
  // The new element is default-made, so it starts with no roles and a RoleCount of 0.
  Credits.Items.resize(static_cast<std::size_t>(Credits.Count));
  Credits.Items.back().Name = name;
}

void AddRole(const std::string& role, std::int32_t index) {
  // Check against both the count and the array, so the two can never disagree into a bad write.
  if (index < 0 || index >= Credits.Count || static_cast<std::size_t>(index) >= Credits.Items.size()) {
    return;
  }
  TCredit& entry = Credits.Items[static_cast<std::size_t>(index)];
  entry.RoleCount = entry.RoleCount + 1;
  entry.Roles.resize(static_cast<std::size_t>(entry.RoleCount));
  entry.Roles.back() = role;
}

std::string CreditsText() {
  std::string text;
  for (const TCredit& entry : Credits.Items) {
    if (text.empty()) {
      text = entry.Name;
    } else {
      // Two CRs end the previous line and leave one empty: A with role x, then B, gives
      // "A\r\tx\r\rB".
      text += "\r\r";
      text += entry.Name;
    }
    for (const std::string& role : entry.Roles) {
      text += "\r\t";
      text += role;
    }
  }
  return text;
}

void BuildCredits() {
  struct TEntry {
    const char* Name;
    const char* Role;
  };
  static const TEntry kEntries[] = {
      {kAuthorName, "MDC Unit"},
      {"Velkor shader team", "Texture Shaders"},
      {"Velkor hash-table team", "Hash Library"},
      {"Velkor DDS team", "DDS Support"},
  };
  Credits = TCredits{};
  for (const TEntry& e : kEntries) {
    std::int32_t index = -1;
    AddCredit(e.Name, index);
    AddRole(e.Role, index);
  }
}
