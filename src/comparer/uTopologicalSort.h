#pragma once
// Orders the nodes of a directed graph so that every node comes after the nodes with an edge to
// it (Kahn's method). A graph with cycles is made acyclic first: while a cycle is found, one edge
// of that cycle is removed, so nodes on a cycle keep their place in the result, only one of their
// mutual dependencies is given up. Nodes that do not depend on each other keep the order in which
// they were added.
//
//   TTopologicalSorter sorter;
//   sorter.AddNode(orders); sorter.AddNode(customers);
//   sorter.AddEdge(customers, orders);          // customers before orders
//   std::vector<const void*> order;
//   sorter.Sort(order);                         // customers, orders
//
// Threads: one thread at a time. Secrets: none.

#include <unordered_map>
#include <vector>

// What the sorter knows of one node.
class TNodeInfo {
 public:
  // The number of edges into the node.
  int PredecessorCount = 0;
  // The nodes it has an edge to, in the order the edges were added (not owned).
  std::vector<const void*> Successors;
  // Set while searching for a cycle.
  const void* CyclePredecessor = nullptr;
  bool Marked = false;
  // Set while walking a cycle.
  bool Visited = false;
};

class TTopologicalSorter {
 public:
  using TNode = const void*;

  // A node added twice is kept once, at its first place.
  void AddNode(TNode node);
  // An edge from one node to another (both added first); an edge that exists already changes
  // nothing. An edge from a node to itself is a cycle of its own and is removed by Sort.
  void AddEdge(TNode from, TNode to);
  bool HasEdge(TNode from, TNode to) const;
  int GetNodeCount() const { return static_cast<int>(FOrder.size()); }

  // Every node, each after the nodes with an edge to it; the edges removed to break cycles are
  // gone from the graph afterwards.
  void Sort(std::vector<TNode>& result);

 private:
  using TGraph = std::unordered_map<TNode, TNodeInfo>;
  // Kahn's method on a copy of the graph: the ordered nodes; the nodes on or behind a cycle are
  // left in the copy (remaining).
  void Order(TGraph graph, std::vector<TNode>& result, std::vector<TNode>* remaining) const;
  // An edge of a cycle as (from, to); false when the graph has no cycle.
  bool FindCycleEdge(TNode& from, TNode& to) const;
  void RemoveEdge(TNode from, TNode to);
  TNodeInfo& Info(TNode node);

  // The nodes in the order they were added: the order of nodes that do not depend on each other.
  std::vector<TNode> FOrder;
  TGraph FNodes;
};
