/*
 * Keeps named big counters in a map that comes into being with the first Add. Add and Remove
 * change the stored number first and raise the event afterwards, so handlers see the new amount. A
 * counter brought down to zero keeps its entry.
 */
#include "framework/items/BigNumStore.h"

#include "engine/core/Log.h"

namespace HBPlugin {

BigNum BigNumStore::Get(std::string_view uid) const {
  if (!uid.empty() && BigData) {
    const auto found = BigData->find(std::string(uid));
    if (found != BigData->end()) return found->second;
  }
  return BigNum(std::string(uid), BigInteger());
}

BigNum* BigNumStore::GetStored(std::string_view uid) {
  if (uid.empty() || !BigData) return nullptr;
  const auto found = BigData->find(std::string(uid));
  return found == BigData->end() ? nullptr : &found->second;
}

bool BigNumStore::Add(const BigNum& AddMe) {
  if (AddMe.UID.empty()) return false;
  if (!BigData) BigData.emplace();
  // A new UID takes the whole copy; try_emplace leaves an existing entry as it is, and only then
  // is the amount summed.
  auto [at, added] = BigData->try_emplace(AddMe.UID, AddMe);
  if (!added) at->second.Amount += AddMe.Amount;
  EventOnBigNumChange.Raise(at->second, AddMe);
  return true;
}

bool BigNumStore::Remove(const BigNum& RemoveMe) {
  if (RemoveMe.UID.empty() || !BigData || BigData->empty()) return false;
  BigNum* stored = GetStored(RemoveMe.UID);
  if (stored == nullptr) {
    engine::Log::Error("Unable remove BigNum -> there is no such number!");
    return false;
  }
  stored->Amount -= RemoveMe.Amount;
  EventOnBigNumChange.Raise(*stored, RemoveMe);
  return true;
}

// An absent counter fails even for an amount of zero. Remove does not make this test: taking 5
// from 3 leaves -2.
bool BigNumStore::Has(const BigNum& Num) const {
  if (Num.UID.empty() || !BigData) return false;
  const auto found = BigData->find(Num.UID);
  return found != BigData->end() && found->second.Amount >= Num.Amount;
}

}  // namespace HBPlugin
