/*
 * Reads an article's stored score; an attribute not read in full counts as 0.
 */
#include "store/ArticleScore.h"

#include "kit/storage/Node.h"

namespace article_score {

int32 Of(const BNode& article) {
  int32 score = 0;
  if (article.ReadAttr(kAttrScore, B_INT32_TYPE, 0, &score, sizeof score) != ssize_t(sizeof score)) return 0;
  return score;
}

}  // namespace article_score
