#include "platform/registerPlatform.h"

#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Text.h"

namespace platform {

void registerPlatform(TypeRegistry& types) {
  types.add<Button>("Button");
  types.add<Text>("Text");
  types.add<Image>("Image");
}

}  // namespace platform
