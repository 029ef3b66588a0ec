#include "modalgate.h"

namespace scc {

namespace {
int depth = 0;
}

bool modalOpen() { return depth > 0; }
ModalScope::ModalScope() { ++depth; }
ModalScope::~ModalScope() { --depth; }

} // namespace scc
