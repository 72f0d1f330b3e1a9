#include "store/BodyTarget.h"

#include "store/GroupFolder.h"
#include "store/NewsFile.h"

BodyTarget BodyTarget::Of(const GroupFolder& group, const NewsFile& article) {
  BodyTarget target;
  target.server = group.Server();
  target.number = article.MsgNumber();
  target.hasBody = article.HasBody();
  return target;
}
