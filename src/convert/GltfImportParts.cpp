/*
 * Gathers what an import needs before any geometry is evaluated: the input's bytes, the meshes
 * drawn by the scene, the animations to sample, and names for the model and its surfaces. Helpers
 * report bad content by throwing through FailLoad, and RunImport turns that into a false return
 * with a message, so they belong inside its body. ReadGltfInput stands apart: it runs before an
 * import and catches its own read errors. The caller owns the shared state, namely the store of
 * read primitives and the set of taken names, and passes it in.
 */
#include "convert/GltfImportParts.h"

#include <filesystem>
#include <new>

#include "convert/GltfShaders.h"
#include "engine/AsciiCase.h"
#include "engine/FileData.h"
#include "formats/ReadBudget.h"

// The returned uses point into store, so store must outlive them. Nodes drawing the same mesh
// share one entry, and its primitives are read and charged to the budget once.
std::vector<TMeshUse> MeshUses(const TGltfScene& scene, TGltfBudget& budget, std::map<int, std::vector<TGltfPrimitive>>& store) {
  const tinygltf::Model& model = scene.Model;
  std::vector<TMeshUse> uses;
  for (const int n : scene.Order) {
    const tinygltf::Node& node = model.nodes[static_cast<std::size_t>(n)];
    if (node.mesh < 0) continue;
    if (static_cast<std::size_t>(node.mesh) >= model.meshes.size())
      FailLoad("node " + std::to_string(n) + " draws mesh " + std::to_string(node.mesh) + ", which does not exist");
    // A std::map keeps its elements in place, so pointers handed out for earlier nodes survive
    // later insertions.
    auto found = store.find(node.mesh);
    if (found == store.end()) {
      std::vector<TGltfPrimitive> primitives;
      const auto& m = model.meshes[static_cast<std::size_t>(node.mesh)];
      for (std::size_t p = 0; p < m.primitives.size(); ++p)
        primitives.push_back(ReadPrimitive(model, node.mesh, static_cast<int>(p), /*withSkin=*/true, budget));
      // Every primitive of a mesh has as many targets (glTF's rule), which the node's weights drive.
      for (const TGltfPrimitive& p : primitives)
        if (p.TargetPositions.size() != primitives[0].TargetPositions.size())
          FailLoad(p.Label + " has " + std::to_string(p.TargetPositions.size()) + " morph targets, its mesh's first primitive " +
                   std::to_string(primitives[0].TargetPositions.size()));
      found = store.emplace(node.mesh, std::move(primitives)).first;
    }
    TMeshUse use;
    use.Node = n;
    use.Mesh = node.mesh;
    const std::string& meshName = model.meshes[static_cast<std::size_t>(node.mesh)].name;
    use.Name = !meshName.empty() ? meshName : !node.name.empty() ? node.name : "surface";
    use.Primitives = &found->second;
    uses.push_back(use);
  }
  return uses;
}

// Returns indices in the order of names; a name listed twice is returned twice. An empty list
// means every animation in file order.
std::vector<int> ChosenAnimations(const tinygltf::Model& model, const std::vector<std::string>& names) {
  std::vector<int> out;
  if (names.empty()) {
    for (std::size_t a = 0; a < model.animations.size(); ++a) out.push_back(static_cast<int>(a));
    return out;
  }
  for (const std::string& name : names) {
    int found = -1;
    // Stops at the first match, so of several animations sharing a name only the earliest can be
    // picked.
    for (std::size_t a = 0; a < model.animations.size() && found < 0; ++a)
      if (model.animations[a].name == name) found = static_cast<int>(a);
    if (found < 0) {
      std::string known;
      for (const auto& a : model.animations) known += (known.empty() ? "" : ", ") + a.name;
      FailLoad("the file has no animation named \"" + name + "\" (it has: " + (known.empty() ? std::string("none") : known) + ")");
    }
    out.push_back(found);
  }
  return out;
}

// The length test demands something after the prefix: "tag_" alone is not a tag, "TAG_a" is.
bool IsTagName(const std::string& name) { return name.size() > 4 && LowerAscii(name.substr(0, 4)) == "tag_"; }

// Tries suffixes until one can be inserted, so it also steps over names that already look
// numbered: with "box" and "box_2" taken, "box" becomes "box_3".
std::string UniqueName(const std::string& name, std::set<std::string>& taken) {
  std::string candidate = name;
  for (int k = 2; !taken.insert(candidate).second; ++k) candidate = name + "_" + std::to_string(k);
  return candidate;
}

TSurfaceNaming NameSurface(const tinygltf::Model& model, const TMeshUse& use, std::size_t primitive, int material,
                           const std::string& modelFolder, std::set<std::string>& names, std::vector<std::string>& notes) {
  TSurfaceNaming out;
  // The number is the primitive's index in its mesh, so primitive 1 of "box" asks for "box_1"; if
  // that is taken, it becomes "box_1_2".
  out.Name = UniqueName(primitive == 0 ? use.Name : use.Name + "_" + std::to_string(primitive), names);
  const TGltfShaderChoice shader = ShaderOfMaterial(model, material, modelFolder);
  out.Shader = shader.Shader;
  out.ShaderSource = shader.Source;
  notes.push_back("surface '" + out.Name + "': shader " + (shader.Shader.empty() ? std::string() : "'" + shader.Shader + "' ") +
                  ShaderSourceText(shader.Source));
  return out;
}

std::string ModelNameOf(const TGltfInput& input) {
  std::string name = input.Name;
  // Backslashes are turned first because std::filesystem treats them as separators only on
  // Windows. "models\box.glb" gives "box" everywhere.
  for (char& c : name)
    if (c == '\\') c = '/';
  const std::string stem = std::filesystem::path(name).stem().string();
  return stem.empty() ? std::string("model") : stem;
}

// Exceptions other than the three caught here pass through to the caller. A std::length_error
// counts as running out of memory because containers throw it when asked for more elements than
// they can ever hold.
bool RunImport(const std::function<void()>& body, std::string* error) {
  try {
    body();
    return true;
  } catch (const TLoadFailure& failure) {
    if (error) *error = failure.Reason;
  } catch (const std::bad_alloc&) {
    if (error) *error = "out of memory while importing the glTF";
  } catch (const std::length_error&) {
    if (error) *error = "out of memory while importing the glTF";
  }
  return false;
}

// Whatever input held before is dropped first. On failure it keeps the path as its name but gets
// no side file reader.
bool ReadGltfInput(const std::string& path, TGltfInput& input, std::string* error) {
  input = TGltfInput{};
  input.Name = path;
  try {
    ReadFileBytes(path, input.Bytes, kMaxGltfInputBytes);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
  input.SideFiles = SideFilesInFolder(std::filesystem::path(path).parent_path().string());
  return true;
}
