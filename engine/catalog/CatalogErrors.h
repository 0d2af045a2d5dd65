// Why a catalogue operation failed: an error with a chain of inner errors. Web request failures are
// RemoteProviderExceptions carrying the request's result and its error text.
#pragma once
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kp {

class OperationException : public std::exception {
 public:
  using Ptr = std::shared_ptr<const OperationException>;
  explicit OperationException(std::string message, std::vector<Ptr> innerExceptions = {});
  ~OperationException() override;

  const std::string& Message() const { return message; }
  const char* what() const noexcept override { return message.c_str(); }
  const std::vector<Ptr>& InnerExceptions() const { return inner; }
  // The message followed by the inner errors' messages, on one line.
  std::string Describe() const;

  // Depth-first walk of this error and its inner errors: the first of type T (or derived), or null.
  template <class T>
  const T* Find() const {
    if (auto* t = dynamic_cast<const T*>(this)) return t;
    for (const Ptr& e : inner)
      if (const T* found = e ? e->template Find<T>() : nullptr) return found;
    return nullptr;
  }

 private:
  std::string message;
  std::vector<Ptr> inner;
};

// What a web request (HTTP, HTTPS or file) ended with.
struct WebRequestResult {
  std::string url;
  std::string method = "GET";
  long responseCode = 0;  // HTTP status; 0 when no response came (or for file:// locations)
  std::string error;      // e.g. "Cannot resolve destination host", "HTTP 404 Not Found"
  int64_t downloadedBytes = 0;
};

class RemoteProviderException : public OperationException {
 public:
  RemoteProviderException(std::string message, std::optional<WebRequestResult> result,
                          std::vector<Ptr> innerExceptions = {});
  const std::optional<WebRequestResult>& WebRequest() const { return result; }

 private:
  std::optional<WebRequestResult> result;
};

// A downloaded bundle that does not match the catalogue's size or SHA-256.
class BundleIntegrityException : public OperationException {
 public:
  using OperationException::OperationException;
};

// A key or address that the catalogue does not know, or that has no asset to load.
class InvalidKeyException : public OperationException {
 public:
  using OperationException::OperationException;
};

// The catalogue file could not be read or is malformed.
class CatalogFileException : public OperationException {
 public:
  using OperationException::OperationException;
};

}  // namespace kp
