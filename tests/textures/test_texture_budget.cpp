// The texture memory budget: what a texture is counted at, and the ceiling with its one message.
#include <gtest/gtest.h>

#include "../common/MessageCapture.h"
#include "textures/TextureBudget.h"

namespace {

TEST(TextureBudget, TexturesCountTheLevelsTheUploadMakes) {
  const struct {
    std::uint32_t W, H;
    bool Mipmapped;
    std::uint64_t Bytes;
  } cases[] = {
      {100, 60, false, 100 * 60 * 4},
      {1, 1, true, 4},
      {256, 256, true, (65536 + 16384 + 4096 + 1024 + 256 + 64 + 16 + 4 + 1) * 4},
      // GLU scales 100 x 60 to 128 x 64 (the two highest bits of 100 are set, those of 60 too),
      // 5 x 3 to 4 x 4, then halves each side down to 1.
      {100, 60, true, (8192 + 2048 + 512 + 128 + 32 + 8 + 2 + 1) * 4},
      {5, 3, true, (16 + 4 + 1) * 4},
      {8192, 8192, true, 357913940},
      {0, 7, true, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TextureMemoryBytes(c.W, c.H, c.Mipmapped), c.Bytes) << c.W << " x " << c.H << " " << c.Mipmapped;
}

TEST(TextureBudget, PicturesOverTheCeilingAreRefusedWithOneMessagePerRound) {
  TMessageCapture messages;
  TTextureBudget budget(3 << 20);
  EXPECT_TRUE(budget.Charge("a.tga", 2 << 20));
  EXPECT_TRUE(budget.Charge("b.tga", 1 << 20));  // exactly up to the ceiling
  EXPECT_EQ(budget.Used(), std::uint64_t{3} << 20);
  EXPECT_TRUE(messages.Texts.empty());
  EXPECT_FALSE(budget.Charge("c.tga", 1));
  EXPECT_FALSE(budget.Charge("d.tga", 5 << 20));  // the same round: no second message
  EXPECT_EQ(budget.Used(), std::uint64_t{3} << 20);
  ASSERT_EQ(messages.Texts.size(), 1u);
  EXPECT_EQ(messages.Captions[0], "Texture Memory");
  EXPECT_EQ(messages.Texts[0],
            "Couldn't load \"c.tga\": its texture needs 1 MB, and the textures loaded so far hold 3 MB of the 3 MB "
            "all textures may use together. Pictures that do not fit are not loaded.");
  budget.BeginRound();
  EXPECT_FALSE(budget.Charge("d.tga", 5 << 20));
  ASSERT_EQ(messages.Texts.size(), 2u);
  EXPECT_EQ(messages.Texts[1], TextureMemoryMessage("d.tga", 5 << 20, 3 << 20, 3 << 20));
  // A charge larger than the whole ceiling cannot wrap the sum round.
  TTextureBudget empty;
  EXPECT_EQ(empty.Limit(), kTextureMemoryLimit);
  EXPECT_FALSE(empty.Charge("huge", UINT64_MAX));
  EXPECT_EQ(empty.Used(), 0u);
  EXPECT_TRUE(ChargeTexture(nullptr, "uncounted", UINT64_MAX));
}

}  // namespace
