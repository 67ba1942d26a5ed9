/*
 * Gathers the current connection's platform, name quoting and settings into one plain struct, from
 * its capabilities record and from the connections object.
 */
#include "data/sql/source_traits.h"

namespace zdk {

SourceTraits CurrentSourceTraits(const Connections& connections) {
  SourceTraits traits;
  const Capabilities* capabilities = connections.CurrentCapabilities();
  if (!capabilities) return traits;
  traits.platform = capabilities->platform;
  traits.identifierQuote = connections.GetIdentifierQuote();
  traits.ownerNames = capabilities->ownerNames;
  traits.useFileExtension = capabilities->useFileExt;
  traits.addWhereFalse = capabilities->addWhereFalse;
  traits.alwaysEngineEval = capabilities->alwaysEngineEval;
  // The setting is a number; any value but zero counts as yes.
  traits.joinAcrossDirectories = connections.GetJoinAcrossDir() != 0;
  return traits;
}

}  // namespace zdk
