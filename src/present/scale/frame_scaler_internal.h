#pragma once

// The scaler's column tables as its kernels read them, for frame_scaler.cpp
// alone: their layouts follow the instructions that load them.

#include <cstdint>
#include <vector>

#include "present/scale/frame_scaler.h"

namespace frame_scaler {

// Weights are fixed point, in 64ths.
constexpr int kColumnBits = 6;
constexpr int kRowBits = 6;

// Per column: the weights of its pair as 16-bit lanes (four channels of the
// first, four of the second), and as bytes interleaved channel by channel;
// where the pairs of it and the next seven columns start in the eight source
// pixels from its own (0xff: not within).
struct Lanes {
  std::uint16_t w[8];
};
struct Pairs {
  std::int8_t w[8];
};
struct Group {
  std::uint8_t offset[8];
};

// The tables from one column on, as a kernel takes them.
struct Columns {
  const int* first;  // where each column's pair starts in the source row
  const Lanes* lanes;
  const Pairs* pairs;
  const Group* groups;
  const std::uint8_t* wide;  // whether the pairs of it and the next fifteen lie within sixteen
};

}  // namespace frame_scaler

struct FrameScaler::ColumnTables {
  std::vector<int> firsts;
  std::vector<frame_scaler::Lanes> lanes;
  std::vector<frame_scaler::Pairs> pairs;
  std::vector<frame_scaler::Group> groups;
  std::vector<std::uint8_t> wide;

  frame_scaler::Columns From(int column) const {
    const auto i = static_cast<size_t>(column);
    return {firsts.data() + i, lanes.data() + i, pairs.data() + i, groups.data() + i, wide.data() + i};
  }
};
