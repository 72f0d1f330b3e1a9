// SPDX-License-Identifier: GPL-3.0-or-later
// The error family. Each error carries one line of text and is copied by
// value; the operation that a message or a user action started catches
// PLException at its top and reports it with Alert.
#pragma once

#include <string>

#include "kit/interface/AlertPresenter.h"

class PLException {
 public:
  explicit PLException(const std::string& message) : message_(message) {}
  // `code` names the failure for a caller that answers it, since the text
  // is in the user's language; 0 names none.
  PLException(const std::string& message, int code) : message_(message), code_(code) {}
  std::string Message() const { return message_; }
  int Code() const { return code_; }
  // Empty text: silent. Otherwise one "ALERT: " log line and a "Resume" alert.
  void Alert(alert_type type) const;

 private:
  std::string message_;
  int code_ = 0;
};

class PLError : public PLException { using PLException::PLException; };
class PLMessageError : public PLError { using PLError::PLError; };
class PLConnectionError : public PLError { using PLError::PLError; };
class PLMemoryError : public PLError { using PLError::PLError; };
class PLNodeError : public PLError { using PLError::PLError; };
class PLFileError : public PLNodeError { using PLNodeError::PLNodeError; };
class PLDirectoryError : public PLNodeError { using PLNodeError::PLNodeError; };
class PLAttributeError : public PLNodeError { using PLNodeError::PLNodeError; };
