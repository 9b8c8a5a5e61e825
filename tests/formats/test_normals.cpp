#include <gtest/gtest.h>

#include <cmath>

#include "formats/UnitMDC_Normals.h"

namespace {

struct TNormalCase {
  int Index;
  float X, Y, Z;
};

TEST(MDCNormals, SampleEntriesFollowTheRingRule) {
  const TNormalCase cases[] = {
      {0, 1, 0, 0},          {8, 0, 1, 0},
      {16, -1, 0, 0},        {33, 0.956195f, 0.218245f, -0.19509f},
      {106, 0.5f, 0.5f, -0.707107f}, {144, 0.980785f, 0, 0.19509f},
      {255, 0, -0.19509f, 0.980785f},
  };
  for (const auto& c : cases) {
    const TVec3 n = MDCNormals()[c.Index];
    EXPECT_NEAR(n.x, c.X, 1e-6) << c.Index;
    EXPECT_NEAR(n.y, c.Y, 1e-6) << c.Index;
    EXPECT_NEAR(n.z, c.Z, 1e-6) << c.Index;
  }
}

TEST(MDCNormals, EveryEntryIsAUnitVectorAndNoneIsVertical) {
  for (const TVec3& n : MDCNormals()) {
    EXPECT_NEAR(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z), 1.0f, 2e-6);
    EXPECT_LT(std::fabs(n.z), 0.99f);
  }
}

TEST(MDCNormals, ViewLookupMapsAxes) {
  const auto& v = MDCViewNormals();
  EXPECT_FLOAT_EQ(v[0].x, 1.0f);
  EXPECT_FLOAT_EQ(v[8].z, -1.0f);
  EXPECT_NEAR(v[8].x, 0.0f, 1e-7);
  EXPECT_NEAR(v[252].x, 0.19509f, 1e-6);
  EXPECT_NEAR(v[252].y, 0.980785f, 1e-6);
  EXPECT_NEAR(v[252].z, 0.0f, 1e-7);
}

// The file's axes of a normal the decoder hands out in the view's: (x, z, -y) back again.
TVec3 FileAxes(const TVec3& view) { return TVec3{view.x, -view.z, view.y}; }

TEST(LatLngNormal, SampleBytesInTheViewsAxes) {
  struct TCase {
    int Longitude, Latitude;
    TVec3 File;  // (cos lat sin lng, sin lat sin lng, cos lng)
  };
  const float h = std::sqrt(0.5f);
  const TCase cases[] = {
      {0, 0, {0, 0, 1}},     {0, 77, {0, 0, 1}},  {128, 5, {0, 0, -1}}, {64, 0, {1, 0, 0}},
      {64, 64, {0, 1, 0}},   {64, 128, {-1, 0, 0}}, {64, 192, {0, -1, 0}}, {32, 192, {0, -h, h}},
      {96, 32, {0.5f, 0.5f, -h}},
  };
  for (const TCase& c : cases) {
    const TVec3 n = FileAxes(LatLngNormal(static_cast<std::uint8_t>(c.Longitude), static_cast<std::uint8_t>(c.Latitude)));
    EXPECT_NEAR(n.x, c.File.x, 1e-6) << c.Longitude << "/" << c.Latitude;
    EXPECT_NEAR(n.y, c.File.y, 1e-6) << c.Longitude << "/" << c.Latitude;
    EXPECT_NEAR(n.z, c.File.z, 1e-6) << c.Longitude << "/" << c.Latitude;
  }
}

// Every pair of bytes: a unit vector within a few units of the last place, the formula's
// direction, and the writer's encoding gives the same bytes back (at the poles, latitude 0).
TEST(LatLngNormal, EveryPairIsUnitAndEncodesBack) {
  constexpr double kStep = 2.0 * 3.14159265358979323846 / 256.0;
  for (int lng = 0; lng < 256; ++lng) {
    for (int lat = 0; lat < 256; ++lat) {
      const TVec3 n = FileAxes(LatLngNormal(static_cast<std::uint8_t>(lng), static_cast<std::uint8_t>(lat)));
      ASSERT_NEAR(std::sqrt(double{n.x} * n.x + double{n.y} * n.y + double{n.z} * n.z), 1.0, 3e-7);
      ASSERT_NEAR(n.x, std::cos(lat * kStep) * std::sin(lng * kStep), 2e-7);
      ASSERT_NEAR(n.y, std::sin(lat * kStep) * std::sin(lng * kStep), 2e-7);
      ASSERT_NEAR(n.z, std::cos(lng * kStep), 2e-7);
      const TLatLng bytes = EncodeLatLng(n);
      const bool pole = lng == 0 || lng == 128;
      if (lng > 128) {
        // The far half of the longitudes repeats the near one with the latitude turned round.
        const TVec3 again = FileAxes(LatLngNormal(bytes.Longitude, bytes.Latitude));
        ASSERT_NEAR(again.x, n.x, 1e-6) << lng << "/" << lat;
        ASSERT_NEAR(again.y, n.y, 1e-6) << lng << "/" << lat;
        ASSERT_NEAR(again.z, n.z, 1e-6) << lng << "/" << lat;
      } else {
        ASSERT_EQ(bytes.Longitude, lng) << lat;
        ASSERT_EQ(bytes.Latitude, pole ? 0 : lat) << lng;
      }
    }
  }
}

TEST(EncodeLatLng, AnyDirectionComesBackWithinHalfAStepAndZeroIsStraightUp) {
  std::uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
  };
  for (int i = 0; i < 5000; ++i) {
    TVec3 d{next(), next(), next()};
    if (Vec3Normalise(d) < 0.01f) continue;
    const TLatLng b = EncodeLatLng(TVec3{d.x * 7.0f, d.y * 7.0f, d.z * 7.0f});  // any length
    const TVec3 n = FileAxes(LatLngNormal(b.Longitude, b.Latitude));
    // Half a step of each angle, 0.70 degrees, at most about 1 degree together.
    EXPECT_GT(n.x * d.x + n.y * d.y + n.z * d.z, std::cos(1.0 * 3.14159265 / 180.0)) << i;
  }
  const TLatLng zero = EncodeLatLng(TVec3{});
  EXPECT_EQ(zero.Longitude, 0);
  EXPECT_EQ(zero.Latitude, 0);
  EXPECT_EQ(EncodeLatLng(TVec3{0, 0, -3}).Longitude, 128);
}

TEST(NearestMDCNormal, PicksTheEntryOfTheDirection) {
  EXPECT_EQ(NearestMDCNormal(TVec3{2, 0, 0}), 0);
  EXPECT_EQ(NearestMDCNormal(TVec3{0, 1, 0}), 8);
  EXPECT_EQ(NearestMDCNormal(TVec3{0.980785f, 0, 0.19509f}), 144);
}

}  // namespace

TEST(NearestMDCNormal, AgreesWithASearchOfTheWholeTable) {
  const auto& table = MDCNormals();
  auto searched = [&](const TVec3& n) {
    std::uint8_t best = 0;
    float bestDot = -2.0f;
    for (int i = 0; i < 256; ++i) {
      const float d = table[static_cast<std::size_t>(i)].x * n.x + table[static_cast<std::size_t>(i)].y * n.y +
                      table[static_cast<std::size_t>(i)].z * n.z;
      if (d > bestDot) bestDot = d, best = static_cast<std::uint8_t>(i);
    }
    return best;
  };
  // Directions all over the sphere, poles and ring edges among them, at lengths far from 1.
  for (int a = 0; a <= 180; a += 1)
    for (int b = 0; b < 360; b += 3) {
      const double lat = (a - 90) * 3.14159265358979 / 180.0, lng = b * 3.14159265358979 / 180.0;
      const TVec3 n{static_cast<float>(std::cos(lat) * std::cos(lng)), static_cast<float>(std::cos(lat) * std::sin(lng)),
                    static_cast<float>(std::sin(lat))};
      ASSERT_EQ(NearestMDCNormal(n), searched(n)) << a << " " << b;
      const TVec3 far{n.x * 3e30f, n.y * 3e30f, n.z * 3e30f}, near{n.x * 1e-30f, n.y * 1e-30f, n.z * 1e-30f};
      ASSERT_EQ(NearestMDCNormal(far), searched(far)) << a << " " << b;
      ASSERT_EQ(NearestMDCNormal(near), searched(near)) << a << " " << b;
    }
  // Every normal an MD3 or an MDC base vertex stores, in the file's axes.
  for (int lng = 0; lng < 256; ++lng)
    for (int lat = 0; lat < 256; ++lat) {
      const TVec3 v = LatLngNormal(static_cast<std::uint8_t>(lng), static_cast<std::uint8_t>(lat));
      const TVec3 n{v.x, -v.z, v.y};
      ASSERT_EQ(NearestMDCNormal(n), searched(n)) << lng << " " << lat;
    }
  // The table's own entries, each the nearest to itself, and the midpoints of neighbours.
  for (std::size_t i = 0; i < 256; ++i) {
    ASSERT_EQ(NearestMDCNormal(table[i]), i);
    const TVec3& t = table[i];
    const TVec3& u = table[(i + 1) % 256];
    const TVec3 mid{t.x + u.x, t.y + u.y, t.z + u.z};
    ASSERT_EQ(NearestMDCNormal(mid), searched(mid)) << i;
  }
}
