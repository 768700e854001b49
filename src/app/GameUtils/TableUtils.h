#pragma once
// Small helpers on the game's plain records, sparse maps and lists: emptying, shallow
// and deep copies, counting, key walks in sorted order, the nearest occupied row below
// a cell, node positions and point arithmetic.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include <engine/base/Types.h>
#include <engine/scene/Node.h>

#include "GameUtils/List.h"

namespace table_detail {

// Records are values, so copying one is already deep. What needs care is what sits
// behind a shared pointer: a node is shared (copies name the same node), any other
// shared record is cloned, so a copy never changes its source.
template <class T> struct DeepCopy {
  static T copy(const T& v) { return v; }
};
template <class T> struct DeepCopy<std::shared_ptr<T>> {
  static std::shared_ptr<T> copy(const std::shared_ptr<T>& p) {
    if constexpr (std::is_base_of_v<engine::Node, std::remove_cv_t<T>>) {
      return p;
    } else {
      if (!p) return nullptr;
      return std::make_shared<T>(DeepCopy<std::remove_cv_t<T>>::copy(*p));
    }
  }
};
template <class K, class V, class C, class A> struct DeepCopy<std::map<K, V, C, A>> {
  static std::map<K, V, C, A> copy(const std::map<K, V, C, A>& m) {
    std::map<K, V, C, A> out;
    for (const auto& kv : m) out.emplace_hint(out.end(), kv.first, DeepCopy<V>::copy(kv.second));
    return out;
  }
};
template <class V, class A> struct DeepCopy<std::vector<V, A>> {
  static std::vector<V, A> copy(const std::vector<V, A>& v) {
    std::vector<V, A> out;
    out.reserve(v.size());
    for (const auto& e : v) out.push_back(DeepCopy<V>::copy(e));
    return out;
  }
};
template <class V> struct DeepCopy<std::optional<V>> {
  static std::optional<V> copy(const std::optional<V>& o) {
    if (!o) return std::nullopt;
    return DeepCopy<V>::copy(*o);
  }
};
template <class V> struct DeepCopy<List<V>> {
  static List<V> copy(const List<V>& l) {
    List<V> out = l;  // keeps first() and last()
    for (auto& e : out) e = DeepCopy<V>::copy(e);
    return out;
  }
};

}  // namespace table_detail

// Empties a map, vector or List (a List becomes a new empty list).
template <class T> void removeAll(T& tempTable) { tempTable.clear(); }
template <class T> void removeAll(T* tempTable) {
  if (tempTable) tempTable->clear();
}

// Copies every key and value of t1 into t2; keys of t2 that t1 lacks stay. Values are
// copied as they are (shared pointers stay shared).
template <class M> void copyTable(const M& t1, M& t2) {
  for (const auto& kv : t1) t2[kv.first] = kv.second;
}
template <class M> void copyTable(const M* t1, M* t2) {
  if (t1 && t2) copyTable(*t1, *t2);
}

// A deep copy: nested maps, lists and shared records are copied, nodes are shared.
template <class T> T copyAllTable(const T& st) { return table_detail::DeepCopy<T>::copy(st); }
// Nothing gives an empty table.
template <class T> T copyAllTable(const T* st) { return st ? copyAllTable(*st) : T{}; }

// Number of entries; 0 for nothing.
template <class T> int tableNums(const T& t) { return static_cast<int>(t.size()); }
template <class T> int tableNums(const T* t) { return t ? tableNums(*t) : 0; }
inline int tableNums(std::nullptr_t) { return 0; }

// The keys of a map in ascending (pairsByKeys) or descending (pairsByWithMaxKeys)
// order, taken when the walk is made. Walk them and look each up with find(): a key
// added during the walk is not visited, and a key removed during it is still visited
// but finds no entry.
template <class M> std::vector<typename M::key_type> pairsByKeys(const M& t) {
  std::vector<typename M::key_type> keys;
  keys.reserve(t.size());
  for (const auto& kv : t) keys.push_back(kv.first);
  std::sort(keys.begin(), keys.end());
  return keys;
}
template <class M> std::vector<typename M::key_type> pairsByWithMaxKeys(const M& t) {
  auto keys = pairsByKeys(t);
  std::reverse(keys.begin(), keys.end());
  return keys;
}

// The highest row below c that has a cell in column r of `grid`; nothing when the
// column is missing or has no row below c. Rows need not be contiguous.
template <class Grid>
std::optional<int> LessRecentlyColIn(const Grid& grid, int r, int c) {
  auto col = grid.find(r);
  if (col == grid.end() || col->second.empty()) return std::nullopt;
  auto it = col->second.lower_bound(c);  // first row >= c
  if (it == col->second.begin()) return std::nullopt;
  return std::prev(it)->first;
}
// The same over the current level's road grid.
std::optional<int> LessRecentlyCol(int r, int c);

// A node's position; (0, 0) for nothing.
inline engine::Vec2 getPosTable(const engine::Node* obj) {
  return obj ? obj->getPosition() : engine::Vec2{};
}
inline engine::Vec2 getPosTable(const engine::Ptr<engine::Node>& obj) {
  return getPosTable(obj.get());
}

inline bool isEqualPoint(engine::Vec2 p1, engine::Vec2 p2) { return p1.x == p2.x && p1.y == p2.y; }
// False when either point is missing.
inline bool isEqualPoint(const std::optional<engine::Vec2>& p1,
                         const std::optional<engine::Vec2>& p2) {
  return p1 && p2 && isEqualPoint(*p1, *p2);
}

inline double getDistanceBetween(engine::Vec2 pointA, engine::Vec2 pointB) {
  double dx = double(pointA.x) - double(pointB.x);
  double dy = double(pointA.y) - double(pointB.y);
  return std::sqrt(dx * dx + dy * dy);
}

// Angle in degrees of the vector from the end point to the begin point, counter-
// clockwise from +x with y up, in (-180, 180]; 0 for equal points.
inline double getGLAngle(double bPointx, double bPointy, double ePointx, double ePointy) {
  double dy = bPointy - ePointy;
  double dx = bPointx - ePointx;
  if (dx == 0 && dy == 0) return 0;
  // A zero dy is made +0 so that a vector along -x gives +180, never -180.
  if (dy == 0) dy = 0.0;
  return std::atan2(dy, dx) * 180.0 / 3.14159265358979323846;
}
