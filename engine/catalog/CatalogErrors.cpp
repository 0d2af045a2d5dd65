/*
 * Builds catalogue errors that own their message and share their causes, and flattens such a chain
 * into one line of text.
 */
#include "engine/catalog/CatalogErrors.h"

namespace kp {

OperationException::OperationException(std::string text, std::vector<Ptr> innerExceptions)
    : message(std::move(text)),
      inner(std::move(innerExceptions)) {}  // NOLINT(bugprone-throw-keyword-missing): kept, not thrown

OperationException::~OperationException() = default;

// Recurses through the causes and skips null ones: A caused by B, itself caused by C, gives "A <-
// B <- C".
std::string OperationException::Describe() const {
  std::string out = message;
  for (const Ptr& e : inner)
    if (e) out += " <- " + e->Describe();
  return out;
}

RemoteProviderException::RemoteProviderException(std::string text, std::optional<WebRequestResult> r,
                                                 std::vector<Ptr> causes)
    : OperationException(std::move(text), std::move(causes)), result(std::move(r)) {}

}  // namespace kp
