// Small glTF documents made through tinygltf for the import tests: one buffer, views and
// accessors appended as they are made, written as .glb bytes.
#pragma once

#include <tiny_gltf.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "convert/GltfImport.h"

struct TGltfBuilder {
  tinygltf::Model Doc;

  TGltfBuilder() {
    Doc.asset.version = "2.0";
    Doc.buffers.emplace_back();
    Doc.scenes.emplace_back();
    Doc.defaultScene = 0;
  }

  // Appends bytes as a view of their own; returns the view.
  int View(const void* data, std::size_t bytes) {
    std::vector<unsigned char>& bin = Doc.buffers[0].data;
    while (bin.size() % 4 != 0) bin.push_back(0);
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = bin.size();
    view.byteLength = bytes;
    const auto* p = static_cast<const unsigned char*>(data);
    bin.insert(bin.end(), p, p + bytes);
    Doc.bufferViews.push_back(view);
    return static_cast<int>(Doc.bufferViews.size() - 1);
  }

  int Accessor(int view, int componentType, int type, std::size_t count) {
    tinygltf::Accessor a;
    a.bufferView = view;
    a.componentType = componentType;
    a.type = type;
    a.count = count;
    Doc.accessors.push_back(a);
    return static_cast<int>(Doc.accessors.size() - 1);
  }

  // Floats, components a element by type.
  int Floats(const std::vector<float>& values, int type) {
    const std::size_t n = type == TINYGLTF_TYPE_SCALAR ? 1 : type == TINYGLTF_TYPE_VEC2 ? 2 : type == TINYGLTF_TYPE_VEC3 ? 3 : type == TINYGLTF_TYPE_MAT4 ? 16 : 4;
    return Accessor(View(values.data(), values.size() * sizeof(float)), TINYGLTF_COMPONENT_TYPE_FLOAT, type, values.size() / n);
  }

  int Indices(const std::vector<std::uint16_t>& values) {
    return Accessor(View(values.data(), values.size() * 2), TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR, values.size());
  }

  // A mesh of one primitive with these positions (and indices, when given); returns the mesh.
  int Mesh(const std::string& name, const std::vector<float>& positions, const std::vector<std::uint16_t>& indices = {},
           int mode = TINYGLTF_MODE_TRIANGLES) {
    tinygltf::Primitive p;
    p.mode = mode;
    p.attributes["POSITION"] = Floats(positions, TINYGLTF_TYPE_VEC3);
    if (!indices.empty()) p.indices = Indices(indices);
    tinygltf::Mesh mesh;
    mesh.name = name;
    mesh.primitives.push_back(p);
    Doc.meshes.push_back(mesh);
    return static_cast<int>(Doc.meshes.size() - 1);
  }

  tinygltf::Primitive& Primitive(int mesh) { return Doc.meshes[static_cast<std::size_t>(mesh)].primitives[0]; }

  // A node, a root of the scene unless parent names one.
  int Node(const std::string& name, int mesh = -1, int parent = -1) {
    tinygltf::Node node;
    node.name = name;
    node.mesh = mesh;
    Doc.nodes.push_back(node);
    const int index = static_cast<int>(Doc.nodes.size() - 1);
    if (parent < 0) Doc.scenes[0].nodes.push_back(index);
    else Doc.nodes[static_cast<std::size_t>(parent)].children.push_back(index);
    return index;
  }

  // A LINEAR (or other) channel of animation a (made when it does not exist yet).
  void Channel(std::size_t a, int node, const std::string& path, const std::vector<float>& times, const std::vector<float>& values,
               int type, const std::string& interpolation = "LINEAR") {
    if (Doc.animations.size() <= a) Doc.animations.resize(a + 1);
    tinygltf::Animation& anim = Doc.animations[a];
    if (anim.name.empty()) anim.name = "anim" + std::to_string(a);
    tinygltf::AnimationSampler s;
    s.input = Floats(times, TINYGLTF_TYPE_SCALAR);
    s.output = Floats(values, type);
    s.interpolation = interpolation;
    anim.samplers.push_back(s);
    tinygltf::AnimationChannel c;
    c.sampler = static_cast<int>(anim.samplers.size() - 1);
    c.target_node = node;
    c.target_path = path;
    anim.channels.push_back(c);
  }

  std::vector<std::uint8_t> Glb() const {
    tinygltf::TinyGLTF writer;
    std::ostringstream out;
    writer.WriteGltfSceneToStream(&Doc, out, false, true);
    const std::string s = out.str();
    return std::vector<std::uint8_t>(s.begin(), s.end());
  }

  TGltfInput Input() const {
    TGltfInput input;
    input.Name = "test.glb";
    input.Bytes = Glb();
    return input;
  }
};
