// Skeletal models: posing and skinning one frame of a body of the game's size (53 bones, 875
// vertices over 4 surfaces, one to three weights each) against a plain loop of the same
// matrix-vector products over the same weights laid out contiguously; and loading an MDX of
// 4887 frames, an MDM of that body and the body on its skeleton against reading their files.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "assembly/ModelFile.h"
#include "engine/FileData.h"
#include "formats/MDMWriter.h"
#include "formats/MDXWriter.h"
#include "model/SkeletalPose.h"
#include "model/UnitMDM.h"
#include "model/UnitMDX.h"

namespace {

constexpr int kBones = 53;
constexpr int kFrames = 4887;
constexpr int kVerts[4] = {321, 145, 145, 264};  // 875 in all

// A biped-like tree: a spine chain from the pelvis, with limbs branching off it.
TMDXWriterModel Body() {
  TMDXWriterModel m;
  m.Name = "bench\\body.mdx";
  for (int b = 0; b < kBones; ++b) {
    const int parent = b == 0 ? -1 : (b < 8 ? b - 1 : (b % 7 == 0 ? 3 : b - 1));
    const float torso = b < 2 ? 0.0f : (b < 5 ? 0.3f * (b - 1) : 1.0f);
    m.Bones.push_back({"Bip01 " + std::to_string(b), parent, torso > 1.0f ? 1.0f : torso, 2.0f + (b % 9), 0});
  }
  for (int f = 0; f < kFrames; ++f) {
    TMDXWriterFrame frame;
    frame.ParentOffset = {0.1f * (f % 13), 0.0f, -2.0f};
    for (int b = 0; b < kBones; ++b) {
      TMDXWriterBoneFrame bone;
      bone.Angles = {static_cast<std::int16_t>(37 * f + 911 * b), static_cast<std::int16_t>(53 * f - 419 * b),
                     static_cast<std::int16_t>(-29 * f + 97 * b)};
      bone.OfsAngles = {static_cast<std::int16_t>(311 * b + 7 * f), static_cast<std::int16_t>(-131 * b + 11 * f)};
      frame.Bones.push_back(bone);
    }
    m.Frames.push_back(frame);
  }
  return m;
}

TMDMWriterModel Mesh() {
  TMDMWriterModel m;
  m.Name = "bench\\body.mdm";
  int bone = 0;
  for (int s = 0; s < 4; ++s) {
    TMDMWriterSurface surface;
    surface.Name = "s" + std::to_string(s);
    surface.MinLod = kVerts[s] / 2;
    for (int v = 0; v < kVerts[s]; ++v) {
      TMDMWriterVertex vert;
      vert.Normal = {0.0f, 0.6f, 0.8f};
      const int count = 1 + (v % 3 == 0 ? 2 : v % 2);  // 1 to 3, about 1.8 on average
      for (int k = 0; k < count; ++k) {
        vert.Weights.push_back({(bone + k * 5) % kBones, 1.0f / static_cast<float>(count),
                                {0.5f * k, 1.0f + 0.01f * v, -0.5f}});
      }
      bone = (bone + 1) % kBones;
      surface.Vertices.push_back(vert);
    }
    for (int v = 1; v + 1 < kVerts[s]; ++v) surface.Triangles.push_back({0, v, v + 1});
    m.Surfaces.push_back(surface);
  }
  return m;
}

struct TFiles {
  std::string Dir, Mdx, Mdm;
  TFiles() {
    Dir = (std::filesystem::temp_directory_path() / ("velkor-bench-skeletal-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(Dir);
    Mdx = Dir + "/body.mdx";
    Mdm = Dir + "/body.mdm";
    SaveBytes(Mdx, WriteMDX(Body()));
    SaveBytes(Mdm, WriteMDM(Mesh()));
  }
  ~TFiles() {
    std::error_code ec;
    std::filesystem::remove_all(Dir, ec);
  }
};

const TFiles& Files() {
  static const TFiles files;
  return files;
}

// The body read once: its skeleton and its mesh's surfaces.
struct TBody {
  std::shared_ptr<const TSkeleton> Skeleton;
  TMDCFile Mesh;
  TBody() {
    std::vector<std::uint8_t> bytes;
    ReadFileBytes(Files().Mdx, bytes);
    Skeleton = ReadMDXSkeleton(std::move(bytes), Files().Mdx);
    LoadMDM(Mesh, Files().Mdm);
  }
};

const TBody& Loaded() {
  static const TBody body;
  return body;
}

std::size_t WeightCount(const TSkeletalMesh& mesh) {
  std::size_t n = 0;
  for (const TSkeletalSurface& s : mesh.Surfaces) n += s.Weights.size();
  return n;
}

// Poses frame f (lerped by lerp towards f + 1) and skins every surface, frame after frame.
void PoseAndSkin(benchmark::State& state, float lerp) {
  const TBody& body = Loaded();
  const TSkeletalMesh& mesh = *body.Mesh.Skeletal.Mesh;
  std::vector<TBonePose> bones;
  std::vector<std::vector<TMDCVertex>> out;
  for (const TSkeletalSurface& s : mesh.Surfaces) out.emplace_back(s.Vertices.size());
  std::int32_t frame = 0;
  for (auto _ : state) {
    const TSkeletalFramePick pick{body.Skeleton.get(), frame, lerp == 0.0f ? frame : (frame + 1) % kFrames, lerp};
    PoseBones(pick, pick, bones);
    for (std::size_t s = 0; s < mesh.Surfaces.size(); ++s) {
      SkinSurface(mesh.Surfaces[s], bones, static_cast<std::uint32_t>(out[s].size()), out[s].data());
    }
    benchmark::DoNotOptimize(out.front().data());
    frame = (frame + 1) % kFrames;
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(WeightCount(mesh)));
}

void BM_PoseAndSkin(benchmark::State& state) { PoseAndSkin(state, 0.0f); }
BENCHMARK(BM_PoseAndSkin);

// The same, between two frames (the game's lerp: every angle and direction worked out anew).
void BM_PoseAndSkinLerped(benchmark::State& state) { PoseAndSkin(state, 0.375f); }
BENCHMARK(BM_PoseAndSkinLerped);

// The baseline: the weights of every vertex as one contiguous array of (bone, weight, offset),
// each product of a fixed matrix with its offset plus its origin, summed per vertex; normals
// through the first weight's matrix. No trigonometry, no bone tree.
void BM_PlainSkinLoopBaseline(benchmark::State& state) {
  const TBody& body = Loaded();
  const TSkeletalMesh& mesh = *body.Mesh.Skeletal.Mesh;
  std::vector<TBonePose> bones;
  const TSkeletalFramePick pick{body.Skeleton.get(), 0, 0, 0.0f};
  PoseBones(pick, pick, bones);
  struct TFlat {
    std::vector<TBoneWeight> Weights;
    std::vector<std::uint32_t> Counts;
    std::vector<TVec3> Normals;
  } flat;
  for (const TSkeletalSurface& s : mesh.Surfaces) {
    for (const TSkeletalVertex& v : s.Vertices) {
      flat.Counts.push_back(v.NumWeights);
      flat.Normals.push_back(v.Normal);
    }
    flat.Weights.insert(flat.Weights.end(), s.Weights.begin(), s.Weights.end());
  }
  std::vector<TMDCVertex> out(flat.Counts.size());
  for (auto _ : state) {
    const TBoneWeight* w = flat.Weights.data();
    for (std::size_t v = 0; v < flat.Counts.size(); ++v) {
      const TBonePose& first = bones[static_cast<std::size_t>(w->Bone)];
      float x = 0.0f, y = 0.0f, z = 0.0f;
      for (std::uint32_t k = 0; k < flat.Counts[v]; ++k, ++w) {
        const TBonePose& b = bones[static_cast<std::size_t>(w->Bone)];
        const TVec3& o = w->Offset;
        x += w->Weight * (b.Rows[0].x * o.x + b.Rows[0].y * o.y + b.Rows[0].z * o.z + b.Origin.x);
        y += w->Weight * (b.Rows[1].x * o.x + b.Rows[1].y * o.y + b.Rows[1].z * o.z + b.Origin.y);
        z += w->Weight * (b.Rows[2].x * o.x + b.Rows[2].y * o.y + b.Rows[2].z * o.z + b.Origin.z);
      }
      const TVec3& n = flat.Normals[v];
      out[v].Position = TVec3{x, y, z};
      out[v].Normal = TVec3{first.Rows[0].x * n.x + first.Rows[0].y * n.y + first.Rows[0].z * n.z,
                            first.Rows[2].x * n.x + first.Rows[2].y * n.y + first.Rows[2].z * n.z,
                            -(first.Rows[1].x * n.x + first.Rows[1].y * n.y + first.Rows[1].z * n.z)};
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(flat.Weights.size()));
}
BENCHMARK(BM_PlainSkinLoopBaseline);

// Loads a fresh model through load (true when it loaded as it should) every iteration; the
// iteration is marked failed with failure otherwise.
template <typename TLoad>
void LoadEachIteration(benchmark::State& state, TLoad load, const char* failure) {
  for (auto _ : state) {
    TMDCFile m;
    if (!load(m)) state.SkipWithError(failure);
    benchmark::DoNotOptimize(m.NumFrames);
    benchmark::DoNotOptimize(m.NumSurfaces);
  }
}

// Reads every one of files whole each iteration: what a load costs at the least.
void ReadEachIteration(benchmark::State& state, const std::vector<std::string>& files) {
  for (auto _ : state) {
    for (const std::string& file : files) {
      std::vector<std::uint8_t> bytes;
      ReadFileBytes(file, bytes);
      benchmark::DoNotOptimize(bytes.data());
    }
  }
}

void BM_LoadMDX(benchmark::State& state) {
  LoadEachIteration(
      state,
      [](TMDCFile& m) {
        LoadMDX(m, Files().Mdx);
        return m.Loaded;
      },
      "the MDX did not load");
}
BENCHMARK(BM_LoadMDX);

void BM_ReadMDXFileBaseline(benchmark::State& state) { ReadEachIteration(state, {Files().Mdx}); }
BENCHMARK(BM_ReadMDXFileBaseline);

void BM_LoadMDM(benchmark::State& state) {
  LoadEachIteration(
      state,
      [](TMDCFile& m) {
        LoadMDM(m, Files().Mdm);
        return m.Loaded;
      },
      "the MDM did not load");
}
BENCHMARK(BM_LoadMDM);

void BM_ReadMDMFileBaseline(benchmark::State& state) { ReadEachIteration(state, {Files().Mdm}); }
BENCHMARK(BM_ReadMDMFileBaseline);

// A body as "Load Model" reads it: the mesh, and the skeleton found beside it.
void BM_LoadMDMOnMDX(benchmark::State& state) {
  LoadEachIteration(
      state,
      [](TMDCFile& m) {
        LoadModelFile(m, Files().Mdm);
        return m.Loaded && m.NumFrames == kFrames;
      },
      "the body did not load on its skeleton");
}
BENCHMARK(BM_LoadMDMOnMDX);

void BM_ReadMDMAndMDXFilesBaseline(benchmark::State& state) { ReadEachIteration(state, {Files().Mdm, Files().Mdx}); }
BENCHMARK(BM_ReadMDMAndMDXFilesBaseline);

}  // namespace

BENCHMARK_MAIN();
