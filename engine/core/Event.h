#pragma once
// Multicast events, subscribed and unsubscribed by (object, member) identity.
//
// - Adding the same handler twice calls it twice; removing takes away the latest of equal entries.
// - Removing an absent handler does nothing.
// - A raise walks the handlers present when it began; a handler removed meanwhile (by itself or by
//   another handler) is skipped, a handler added meanwhile waits for the next raise.
// - A handler whose owner is a scene object ends with it: once the owner is destroyed it is never
//   called again, even if nobody unsubscribed it.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

/// Identity of a subscription: an owner address and up to 16 bytes naming the member.
struct HandlerKey {
  const void* Owner = nullptr;
  std::array<unsigned char, 16> Member{};

  template <class M>
  static HandlerKey FromMember(const void* owner, M member) {
    static_assert(sizeof(M) <= 16 && std::is_trivially_copyable_v<M>);
    HandlerKey key;
    key.Owner = owner;
    std::memcpy(key.Member.data(), &member, sizeof(M));
    return key;
  }
  /// For lambdas: the caller names the subscription with a short tag of at most 16 bytes.
  static HandlerKey FromName(const void* owner, std::string_view name) {
    HandlerKey key;
    key.Owner = owner;
    std::memcpy(key.Member.data(), name.data(), std::min(name.size(), key.Member.size()));
    return key;
  }
  friend bool operator==(const HandlerKey&, const HandlerKey&) = default;
};

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  /// Subscribes a member function of `obj`.
  template <class C>
  void Add(C* obj, void (C::*member)(Args...)) {
    AddEntry(
        HandlerKey::FromMember(obj, member), [obj, member](Args... args) { (obj->*member)(args...); }, LifeOf(obj));
  }
  template <class C>
  void Remove(C* obj, void (C::*member)(Args...)) {
    RemoveEntry(HandlerKey::FromMember(obj, member));
  }

  /// Subscribes a free function.
  void Add(void (*fn)(Args...)) { AddEntry(HandlerKey::FromMember(nullptr, fn), fn, {}); }
  void Remove(void (*fn)(Args...)) { RemoveEntry(HandlerKey::FromMember(nullptr, fn)); }

  /// Subscribes a callable under an explicit identity (owner, tag).
  template <class C>
  void Add(C* owner, std::string_view tag, Handler fn) {
    AddEntry(HandlerKey::FromName(owner, tag), std::move(fn), LifeOf(owner));
  }
  template <class C>
  void Remove(C* owner, std::string_view tag) {
    RemoveEntry(HandlerKey::FromName(owner, tag));
  }

  /// Removes every handler of `owner`.
  void RemoveAll(const void* owner) {
    for (auto& e : entries_) {
      if (e->Key.Owner == owner) e->Removed = true;
    }
    Compact();
  }
  void Clear() {
    for (auto& e : entries_) e->Removed = true;
    entries_.clear();
  }

  bool HasSubscribers() const {
    for (const auto& e : entries_) {
      if (e->Alive()) return true;
    }
    return false;
  }
  size_t Count() const {
    size_t n = 0;
    for (const auto& e : entries_) n += e->Alive() ? 1 : 0;
    return n;
  }

  void Raise(Args... args) {
    const auto snapshot = entries_;
    for (const auto& e : snapshot) {
      if (e->Alive()) e->Fn(args...);
    }
    Compact();
  }
  void operator()(Args... args) { Raise(args...); }

 private:
  struct Entry {
    HandlerKey Key;
    Handler Fn;
    std::weak_ptr<detail::LifeToken> Life;
    bool HasLife = false;
    bool Removed = false;
    bool Alive() const {
      if (Removed) return false;
      if (!HasLife) return true;
      auto token = Life.lock();
      return token && token->Target != nullptr;
    }
  };

  template <class C>
  static std::shared_ptr<detail::LifeToken> LifeOf(C* obj) {
    if constexpr (std::is_base_of_v<Object, C>) {
      return obj != nullptr ? static_cast<const Object*>(obj)->LifeToken() : nullptr;
    } else {
      return nullptr;
    }
  }

  void AddEntry(HandlerKey key, Handler fn, const std::shared_ptr<detail::LifeToken>& life) {
    auto e = std::make_shared<Entry>();
    e->Key = key;
    e->Fn = std::move(fn);
    if (life) {
      e->Life = life;
      e->HasLife = true;
    }
    entries_.push_back(std::move(e));
  }

  void RemoveEntry(const HandlerKey& key) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if (!(*it)->Removed && (*it)->Key == key) {
        (*it)->Removed = true;
        break;
      }
    }
    Compact();
  }

  void Compact() {
    std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) { return !e->Alive(); });
  }

  std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace engine
