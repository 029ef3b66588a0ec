#pragma once
// The two item directories of the store: the scene items (FScnData) and the
// plain items (FuncData), each a list of at most 300 item codes that every
// camera type's items are registered in.
#include <string>

#include "core/interfaces.h"
#include "core/store.h"

namespace scc {

// What adding a code to a directory did: a new entry (with empty values), the
// code was there already, or the directory is full and the code not added.
enum class Added { New, Known, Full };
// The messages of a full directory.
constexpr const char *kSceneItemsFull = "Number of the total Scene Items is exceeding 300";
constexpr const char *kPlainItemsFull = "Number of the total Items is exceeding 300";
Added addSceneItem(Store &st, const std::string &code);
Added addPlainItem(Store &st, const std::string &code);

// Adds a code to the scene-item / plain-item directory unless it is there; at
// 300 codes the error message is shown and the code is not added. A new entry
// starts with empty values.
void FScnItemSet(Store &st, Notifier &ui, const std::string &code);
void FuncItemSet(Store &st, Notifier &ui, const std::string &code);

}  // namespace scc
