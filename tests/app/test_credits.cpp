/*
 * Tests the global table Credits and the text CreditsText makes of it. BuildCredits fills the
 * table with its fixed entries, while AddCredit and AddRole grow it step by step: AddCredit hands
 * back the index that AddRole then needs. In the text each role follows a "\r\t", and "\r\r"
 * separates the entries.
 */
#include "app/Torvik_Credits.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each test starts from an empty table and leaves one behind.
class CreditsTest : public ::testing::Test {
 protected:
  void SetUp() override { Credits = TCredits{}; }
  void TearDown() override { Credits = TCredits{}; }
};

TEST_F(CreditsTest, BuiltTableTextIsExact) {
  BuildCredits();
  const std::string expected = std::string(kAuthorName) +
                               "\r\tMDC Unit"
                               "\r\rVelkor shader team\r\tTexture Shaders"
                               "\r\rVelkor hash-table team\r\tHash Library"
                               "\r\rVelkor DDS team\r\tDDS Support";
  EXPECT_EQ(CreditsText(), expected);
  EXPECT_EQ(CreditsText().find('\n'), std::string::npos);
  // No separator before the first name or after the last role.
  EXPECT_EQ(CreditsText().rfind(kAuthorName, 0), 0u);
  // The 't' ends "DDS Support"; a trailing separator would leave a control character here.
  EXPECT_EQ(CreditsText().back(), 't');
}

TEST_F(CreditsTest, BuiltTableHasFourEntriesOfOneRoleAndRebuildingDoesNotGrowIt) {
  BuildCredits();
  BuildCredits();
  // Still 4 and not 8 after the second build. ASSERT stops the test here, before Items[0] is read
  // from a table that may be empty.
  ASSERT_EQ(Credits.Count, 4);
  ASSERT_EQ(Credits.Items.size(), 4u);
  EXPECT_EQ(Credits.Items[0].Name, kAuthorName);
  for (const TCredit& entry : Credits.Items) {
    EXPECT_EQ(entry.RoleCount, 1);
    EXPECT_EQ(entry.Roles.size(), 1u);
  }
}

TEST_F(CreditsTest, AddCreditReturnsSuccessiveIndicesAndRolesKeepTheirOrder) {
  std::int32_t a = -7;
  std::int32_t b = -7;
  AddCredit("A", a);
  AddCredit("B", b);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  AddRole("r1", a);
  AddRole("r2", a);
  EXPECT_EQ(CreditsText(), "A\r\tr1\r\tr2\r\rB");  // an entry with no roles ends at its name
}

TEST_F(CreditsTest, AddRoleOutsideTheTableDoesNothing) {
  std::int32_t index = -1;
  AddCredit("Only", index);
  // With one entry, 0 is the only valid index, and 1 is the first past the end.
  for (std::int32_t bad : {-1, 1, 2, INT32_MIN, INT32_MAX}) {
    AddRole("stray", bad);
  }
  EXPECT_EQ(Credits.Count, 1);
  EXPECT_EQ(Credits.Items[0].RoleCount, 0);
  EXPECT_EQ(CreditsText(), "Only");
}

TEST_F(CreditsTest, EmptyTableGivesEmptyText) {
  EXPECT_EQ(CreditsText(), "");
  AddRole("stray", 0);
  EXPECT_EQ(Credits.Count, 0);
}

}  // namespace
