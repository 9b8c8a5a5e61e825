// Linear blend skinning of a TConvertSkin, the truth the skeletal encoders are measured against:
// each weight carries the vertex in its joint's bind space (the stored offset, or the bind
// position through the joint's inverse bind pose) along with the joint's pose at a key. GL-free;
// pure functions of their arguments.
#pragma once

#include <cstddef>
#include <vector>

#include "convert/ConvertModel.h"

// Where pose puts a point given in the joint's space: Origin + (Rows[0].v, Rows[1].v, Rows[2].v).
TVec3 PoseApply(const TConvertPose& pose, const TVec3& v);

// The point p (model space) in the space of a joint standing at pose: the transpose of its rows
// applied to p - Origin (scale is left out: the game's bones have none).
TVec3 PoseInverseApply(const TConvertPose& pose, const TVec3& p);

// A direction given in the joint's space, turned by pose's rows (no origin).
TVec3 PoseTurn(const TConvertPose& pose, const TVec3& v);

// The offset of weight k of vertex v in its joint's space: its stored offset, or v's bind position
// through the joint's inverse bind pose. The weight's joint must be a joint of skin.
TVec3 WeightOffset(const TConvertSkin& skin, const TConvertSkinVertex& v, std::size_t k);

// Every vertex of every surface of a skin, posed at a key by linear blend skinning. Weights whose
// joint is outside the skin are passed over.
class TSkinPoser {
 public:
  explicit TSkinPoser(const TConvertSkin& skin);
  // out[First(s) + v] is vertex v of surface s posed at key (one pose per joint).
  void Pose(const std::vector<TConvertPose>& key, std::vector<TVec3>& out) const;
  std::size_t First(std::size_t surface) const { return Starts[surface]; }
  std::size_t Count() const { return Starts.back(); }

 private:
  struct TWeight {
    std::size_t Joint;
    float Weight;
    TVec3 Offset;
  };
  std::vector<std::size_t> Starts;       // per surface, and the total last
  std::vector<std::size_t> WeightStart;  // per vertex, and the total last
  std::vector<TWeight> Weights;
};
