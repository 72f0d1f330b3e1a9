// SPDX-License-Identifier: GPL-3.0-or-later
// One GET_BODY on a session: of the articles asked for, those whose body
// is not here, their group selected only where one is asked for by
// number, fetched by the pipeline driver into the body sink. Those the
// server refused in a way another command may get past (no ARTICLE, no
// look-up by message-id) are asked again that way in a run after.
// Without a connection nothing is sent and nothing read. Every refusal is
// said in the server's words; a lost connection ends them all with one
// sentence.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "nntp/ArticleFamily.h"
#include "nntp/PipelineDriver.h"
#include "nntp/Session.h"
#include "store/BodySink.h"

class BodyFetch {
 public:
  BodyFetch(Session& session, BodySink& sink, std::string group, const PipelineWindow& window,
            std::function<void(const std::string&)> status);

  // Articles that could not be had keep `wanted`; the caller reports the
  // end of each.
  // True when it ended as the disk took no more: said, and the rest of
  // what was asked should not be tried.
  bool Run(std::vector<BodyRequest>* requests);

 private:
  void SelectIfNeeded(std::vector<BodyRequest*>* articles, bool again = false);
  PipelineWindow WindowFor(const std::vector<BodyRequest*>& articles) const;

  Session& session_;
  BodySink& sink_;
  std::string group_;
  PipelineWindow window_;
  std::function<void(const std::string&)> status_;
};
