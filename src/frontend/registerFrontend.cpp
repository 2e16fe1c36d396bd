#include "frontend/registerFrontend.h"

#include "frontend/LevelStartHelper.h"

namespace frontend {

void registerFrontend(platform::TypeRegistry& types) { types.add<LevelStartHelper>("LevelStartHelper"); }

}  // namespace frontend
