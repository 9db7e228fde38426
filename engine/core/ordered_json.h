// JSON values whose objects keep their keys in the order they were written (a scene applies
// its settings in that order, a scenario line prints its fields so) and still find a key
// without walking the keys before it. nlohmann's own ordered map looks every key up by a walk
// from the first, so reading an object of n keys took n² steps: seconds for 100,000 keys,
// minutes for a few megabytes of them. Here the keys of a larger object are also held in a
// sorted index, so reading one takes n log n steps, however the keys are chosen (a hash index
// could be flooded by keys made to collide).
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// The object type of OrderedJson: the entries in insertion order, as nlohmann's ordered_map
// keeps them (whose interface basic_json relies on), and past a few keys an index from key to
// position. A key written twice keeps its first place and takes its last value.
template <class Key, class T, class IgnoredLess = std::less<Key>,
          class Allocator = std::allocator<std::pair<const Key, T>>>
class IndexedOrderedMap : public std::vector<std::pair<const Key, T>, Allocator> {
  static_assert(std::is_same_v<Key, std::string>, "keys are strings");

 public:
  using key_type = Key;
  using mapped_type = T;
  using Container = std::vector<std::pair<const Key, T>, Allocator>;
  using iterator = typename Container::iterator;
  using const_iterator = typename Container::const_iterator;
  using size_type = typename Container::size_type;
  using value_type = typename Container::value_type;
  using key_compare = std::equal_to<>;  // keys may be looked up as string views

  IndexedOrderedMap() noexcept(noexcept(Container())) : Container{} {}
  explicit IndexedOrderedMap(const Allocator& alloc) noexcept(noexcept(Container(alloc))) : Container{alloc} {}
  template <class It>
  IndexedOrderedMap(It first, It last, const Allocator& alloc = Allocator()) : Container{alloc} {
    for (; first != last; ++first) insert(*first);
  }
  IndexedOrderedMap(std::initializer_list<value_type> init, const Allocator& alloc = Allocator())
      : IndexedOrderedMap(init.begin(), init.end(), alloc) {}

  template <class K, class V>
  std::pair<iterator, bool> emplace(K&& key, V&& value) {
    if (iterator it = find(key); it != this->end()) return {it, false};
    Container::emplace_back(std::forward<K>(key), std::forward<V>(value));
    indexLast();
    return {std::prev(this->end()), true};
  }

  template <class K>
  T& operator[](K&& key) {
    return emplace(std::forward<K>(key), T{}).first->second;
  }
  template <class K>
  const T& operator[](const K& key) const {
    return at(key);
  }

  template <class K>
  T& at(const K& key) {
    iterator it = find(key);
    if (it == this->end()) throw std::out_of_range("key not found");
    return it->second;
  }
  template <class K>
  const T& at(const K& key) const {
    const_iterator it = find(key);
    if (it == this->end()) throw std::out_of_range("key not found");
    return it->second;
  }

  template <class K>
  iterator find(const K& key) {
    return this->begin() + static_cast<std::ptrdiff_t>(position(key));
  }
  template <class K>
  const_iterator find(const K& key) const {
    return this->begin() + static_cast<std::ptrdiff_t>(position(key));
  }
  template <class K>
  size_type count(const K& key) const {
    return position(key) == this->size() ? 0 : 1;
  }

  template <class K, std::enable_if_t<!std::is_convertible_v<const K&, const_iterator>, int> = 0>
  size_type erase(const K& key) {
    iterator it = find(key);
    if (it == this->end()) return 0;
    erase(it);
    return 1;
  }
  iterator erase(iterator pos) { return erase(pos, std::next(pos)); }
  iterator erase(iterator first, iterator last) {
    if (first == last) return first;
    const auto removed = std::distance(first, last);
    const auto offset = std::distance(this->begin(), first);
    // The keys are const, so the entries after the gap are made again in place.
    for (auto it = first; std::next(it, removed) != this->end(); ++it) {
      it->~value_type();
      new (&*it) value_type{std::move(*std::next(it, removed))};
    }
    Container::resize(this->size() - static_cast<size_type>(removed));
    reindex();
    return this->begin() + offset;
  }

  std::pair<iterator, bool> insert(value_type&& value) { return emplace(value.first, std::move(value.second)); }
  std::pair<iterator, bool> insert(const value_type& value) { return emplace(value.first, value.second); }
  template <class It, class = std::enable_if_t<std::is_convertible_v<
                          typename std::iterator_traits<It>::iterator_category, std::input_iterator_tag>>>
  void insert(It first, It last) {
    for (; first != last; ++first) insert(*first);
  }

  void clear() noexcept {
    Container::clear();
    index_.clear();
  }
  void swap(IndexedOrderedMap& other) noexcept {
    Container::swap(other);
    index_.swap(other.index_);
  }

 private:
  // Up to this many keys a walk is quicker than the index and the index is left empty.
  static constexpr size_type kWalkLimit = 8;

  // The place of `key`, or size() when it is not there.
  template <class K>
  size_type position(const K& key) const {
    const std::string_view k(key);
    if (this->size() <= kWalkLimit) {
      for (size_type i = 0; i < this->size(); ++i)
        if (Container::operator[](i).first == k) return i;
      return this->size();
    }
    auto it = index_.find(k);
    return it == index_.end() ? this->size() : it->second;
  }

  void indexLast() {
    if (this->size() < kWalkLimit + 1) return;
    if (this->size() == kWalkLimit + 1) {
      reindex();
      return;
    }
    index_.emplace(this->back().first, this->size() - 1);
  }
  void reindex() {
    index_.clear();
    if (this->size() <= kWalkLimit) return;
    for (size_type i = 0; i < this->size(); ++i) index_.emplace(Container::operator[](i).first, i);
  }

  std::map<std::string, size_type, std::less<>> index_;  // key to place, past kWalkLimit keys
};

using OrderedJson = nlohmann::basic_json<IndexedOrderedMap>;

}  // namespace engine
