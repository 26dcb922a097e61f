/*
 * Checks two comparer helpers with tables of cases: a sorter that puts nodes after their
 * predecessors, and the matching of column names against masks. Each sorter case feeds nodes and
 * edges into a fresh sorter, sorts, and then reads both the order and the edges left, because
 * sorting gives up an edge of a cycle. The mask cases are plain calls that share no state.
 */
#include "uFieldAccepter.h"
#include "uTopologicalSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Nodes are the letters of a name; edges "AB" mean A before B.
TEST(TopologicalSorter, OrdersEveryNodeAfterItsPredecessorsAndBreaksEachCycleOnIt) {
  struct Case {
    const char* name;
    std::string nodes;
    std::vector<std::string> edges;
    std::string expected;
    // Edges a cycle gave up (the rest must still be there).
    std::vector<std::string> removed;
  };
  // With edges AB and BA and A added first, A gives up its edge to B, so B comes out before A.
  const Case cases[] = {
      {"no edges keep the order of adding", "DCBA", {}, "DCBA", {}},
      {"a chain given backwards", "ABC", {"CB", "BA"}, "CBA", {}},
      {"a diamond", "DCBA", {"AB", "AC", "BD", "CD"}, "ABCD", {}},
      {"an edge added twice counts once", "BA", {"AB", "AB"}, "AB", {}},
      {"two nodes referencing each other", "AB", {"AB", "BA"}, "BA", {"AB"}},
      {"a node behind a cycle follows it", "ABC", {"AB", "BA", "BC"}, "BAC", {"AB"}},
      {"a node with an edge to itself", "AB", {"AA", "AB"}, "AB", {"AA"}},
      {"a node before a three-node cycle", "XABC", {"XA", "AB", "BC", "CA"}, "XBCA", {"AB"}},
      {"two separate cycles", "ABCD", {"AB", "BA", "CD", "DC"}, "BDAC", {"AB", "CD"}},
  };
  for (const Case& c : cases) {
    // The letters themselves are the nodes: one address per letter.
    const std::string letters = c.nodes;
    // Nodes are addresses into letters, read back through those pointers after the sort, so the
    // string must stay unmodified while they are in use.
    const auto node = [&](char letter) { return static_cast<const void*>(&letters[letters.find(letter)]); };
    TTopologicalSorter sorter;
    for (char letter : letters) sorter.AddNode(node(letter));
    for (const std::string& edge : c.edges) sorter.AddEdge(node(edge[0]), node(edge[1]));
    std::vector<TTopologicalSorter::TNode> order;
    sorter.Sort(order);
    std::string result;
    for (TTopologicalSorter::TNode n : order) result += *static_cast<const char*>(n);
    EXPECT_EQ(result, c.expected) << c.name;
    for (const std::string& edge : c.edges) {
      const bool gone = std::find(c.removed.begin(), c.removed.end(), edge) != c.removed.end();
      EXPECT_EQ(sorter.HasEdge(node(edge[0]), node(edge[1])), !gone) << c.name << ": edge " << edge;
    }
  }
}

TEST(FieldAccepter, MasksMatchTheTailOfTheNameWhateverTheLetterCase) {
  struct Case {
    const char* name;
    const char* mask;
    bool matches;
  };
  // A mask without a leading star still matches a tail: ID accepts PAID but not IDX. A leading !
  // turns the answer round, and ? needs a character to stand for.
  const Case cases[] = {
      {"ORDER_DATE", "*_DATE", true},
      {"order_date", "*_DATE", true},
      {"DATE_ORDER", "*_DATE", false},
      {"_DATE", "*_DATE", true},
      {"CUSTOMER_ID", "_ID", true},
      {"PAID", "ID", true},
      {"ID", "ID", true},
      {"IDX", "ID", false},
      {"CUSTOMER_ID", "!*_ID", false},
      {"NAME", "!*_ID", true},
      {"COL_A1", "A?", true},
      {"COL_A", "A?", false},
      {"A.B", "A.B", true},
      {"AXB", "A.B", false},
      {"PRICE(EUR)", "(EUR)", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesColumnMask(c.name, c.mask), c.matches) << c.name << " ~ " << c.mask;
}
