#pragma once

#include <QStringList>

// "plotfinch store": moving answers between stores and looking into one.
//   store copy FROM TO   every answer of FROM into TO, a hand answer winning over a service's
//   store info STORE     the store's schema version and what it holds
// A store is the path of an SQLite file or a PostgreSQL URI, as the AnswerStore preference
// takes it; neither command removes an answer, however old.
namespace StoreCommand {

// `arguments` are the program's name and what follows "store"; the exit status.
int run(const QStringList &arguments);

} // namespace StoreCommand
