/*
 * Keeps one process-wide, non-owning pointer; Install returns the old one so that nested scopes
 * can restore it.
 */
#include "game/core/config/IPlayerRecord.h"

namespace QV {
namespace {

IPlayerRecord* installed = nullptr;

}  // namespace

IPlayerRecord* IPlayerRecord::Current() { return installed; }

IPlayerRecord* IPlayerRecord::Install(IPlayerRecord* record) {
  IPlayerRecord* previous = installed;
  installed = record;
  return previous;
}

}  // namespace QV
