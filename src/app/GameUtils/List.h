#pragma once
// A growable list with absolute indices. Elements sit at the whole-number indices
// first()..last(); callers walk that range and index it directly. Elements are added
// only at the back and taken from the front or by index, so first() starts at 0 and
// only popfirst() raises it: a list that is never popped keeps its first element at
// index 0, which several callers rely on.
//
// A default-made T is "nothing": it may be pushed (it still takes an index), and it is
// what reads of an empty list or of an index outside the list give. Elements are held
// as they are: a list of Ptr shares the nodes, never copies them.
#include <cassert>
#include <deque>
#include <optional>
#include <memory>
#include <type_traits>
#include <utility>

namespace list_detail {
// Only values that can be empty count as nothing: a null pointer or an empty optional.
// A number 0 or an empty text is a real element.
template <class T> bool isNothing(const T&) { return false; }
template <class T> bool isNothing(const std::shared_ptr<T>& p) { return !p; }
template <class T> bool isNothing(T* p) { return p == nullptr; }
template <class T> bool isNothing(const std::optional<T>& o) { return !o.has_value(); }
}  // namespace list_detail

template <class T>
class List {
 public:
  List() = default;

  int first() const { return first_; }
  int last() const { return first_ + static_cast<int>(items_.size()) - 1; }
  int getSize() const { return static_cast<int>(items_.size()); }
  bool empty() const { return items_.empty(); }
  bool contains(int index) const { return index >= first_ && index <= last(); }

  void pushlast(T value) { items_.push_back(std::move(value)); }

  // The first element, or nothing when empty; raises first() when not empty.
  T popfirst() {
    if (items_.empty()) return T{};
    T v = std::move(items_.front());
    items_.pop_front();
    ++first_;
    return v;
  }

  T getFirst() const { return items_.empty() ? T{} : items_.front(); }
  T getLast() const { return items_.empty() ? T{} : items_.back(); }

  // Element at an absolute index, or nothing outside first()..last().
  T get(int index) const { return contains(index) ? items_[index - first_] : T{}; }

  // Direct access; the index must lie in first()..last().
  T& operator[](int index) {
    assert(contains(index));
    return items_[index - first_];
  }
  const T& operator[](int index) const {
    assert(contains(index));
    return items_[index - first_];
  }

  // Removes the element at `index`; later elements move down one index and first()
  // stays, also when the first element goes. False for an index outside the list.
  bool remove(int index) {
    if (!contains(index)) return false;
    items_.erase(items_.begin() + (index - first_));
    return true;
  }

  // Removes the first element equal to `obj` and gives the index it had (0 is a valid
  // answer); nothing when no element is equal. Nothing is never looked for.
  std::optional<int> removeObj(const T& obj) {
    if (list_detail::isNothing(obj)) return std::nullopt;
    for (int i = first_; i <= last(); ++i) {
      if (items_[i - first_] == obj) {
        remove(i);
        return i;
      }
    }
    return std::nullopt;
  }

  // The absolute index of the first element equal to `obj`, or nothing.
  std::optional<int> indexOf(const T& obj) const {
    for (int i = first_; i <= last(); ++i)
      if (items_[i - first_] == obj) return i;
    return std::nullopt;
  }

  // Empties the list into the state of a new one.
  void clear() {
    items_.clear();
    first_ = 0;
  }

  // Walks the elements in index order.
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  bool operator==(const List& o) const { return first_ == o.first_ && items_ == o.items_; }
  bool operator!=(const List& o) const { return !(*this == o); }

 private:
  int first_ = 0;
  std::deque<T> items_;
};
