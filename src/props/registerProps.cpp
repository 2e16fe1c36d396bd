#include "props/registerProps.h"

#include "props/Env.h"

namespace props {

void registerProps(platform::TypeRegistry& types) { types.add<Env>("Env"); }

}  // namespace props
