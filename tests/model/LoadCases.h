// A table of files that "Load Model" (LoadModelFile) is given and what it should make of each:
// the vertex and the skeletal models' tests of picking the reader by identifier, then extension.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "../common/MessageCapture.h"
#include "../common/TempDir.h"
#include "assembly/ModelFile.h"

struct TLoadCase {
  const char* Name;  // the file's name in the folder, its extension included
  const std::vector<std::uint8_t>* Bytes;
  bool Loads;
  TModelFormat Format;
  const char* Caption;  // the header error shown, "" for none
};

// Writes each case's bytes to its name in dir and loads it with LoadModelFile, expecting its
// result, the format the record says, and its one caption or no message at all. shownNone, when
// given, checks further a case that shows no message.
inline void ExpectLoadCases(const TTempDir& dir, std::span<const TLoadCase> cases,
                            const std::function<void(const TMDCFile&, const TLoadCase&)>& shownNone = {}) {
  for (const TLoadCase& c : cases) {
    TMDCFile m;
    TMessageCapture messages;
    EXPECT_EQ(LoadModelFile(m, dir.Write(c.Name, *c.Bytes)), c.Loads) << c.Name;
    EXPECT_EQ(m.Format, c.Format) << c.Name;
    if (*c.Caption) {
      ASSERT_EQ(messages.Captions.size(), 1u) << c.Name;
      EXPECT_EQ(messages.Captions[0], c.Caption);
    } else {
      EXPECT_TRUE(messages.Captions.empty()) << c.Name;
      if (shownNone) shownNone(m, c);
    }
  }
}
