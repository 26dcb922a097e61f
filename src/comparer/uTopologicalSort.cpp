#include "uTopologicalSort.h"

#include "uException.h"

#include <algorithm>
#include <deque>

void TTopologicalSorter::AddNode(TNode node) {
  if (FNodes.emplace(node, TNodeInfo()).second) FOrder.push_back(node);
}

TNodeInfo& TTopologicalSorter::Info(TNode node) {
  auto found = FNodes.find(node);
  VG_ASSERT(found != FNodes.end(), "Topological sort: an edge names a node that was not added");
  return found->second;
}

bool TTopologicalSorter::HasEdge(TNode from, TNode to) const {
  auto found = FNodes.find(from);
  return found != FNodes.end() && std::find(found->second.Successors.begin(), found->second.Successors.end(),
                                            to) != found->second.Successors.end();
}

void TTopologicalSorter::AddEdge(TNode from, TNode to) {
  TNodeInfo& fromInfo = Info(from);
  TNodeInfo& toInfo = Info(to);
  if (HasEdge(from, to)) return;
  fromInfo.Successors.push_back(to);
  ++toInfo.PredecessorCount;
}

void TTopologicalSorter::RemoveEdge(TNode from, TNode to) {
  TNodeInfo& fromInfo = Info(from);
  auto found = std::find(fromInfo.Successors.begin(), fromInfo.Successors.end(), to);
  if (found == fromInfo.Successors.end()) return;
  fromInfo.Successors.erase(found);
  --Info(to).PredecessorCount;
}

void TTopologicalSorter::Order(TGraph graph, std::vector<TNode>& result,
                               std::vector<TNode>* remaining) const {
  result.clear();
  std::deque<TNode> queue;
  for (TNode node : FOrder)
    if (graph[node].PredecessorCount == 0) queue.push_back(node);
  while (!queue.empty()) {
    const TNode node = queue.front();
    queue.pop_front();
    result.push_back(node);
    for (TNode successor : graph[node].Successors)
      if (--graph[successor].PredecessorCount == 0) queue.push_back(successor);
    graph.erase(node);
  }
  if (!remaining) return;
  remaining->clear();
  for (TNode node : FOrder)
    if (graph.count(node)) remaining->push_back(node);
}

bool TTopologicalSorter::FindCycleEdge(TNode& from, TNode& to) const {
  std::vector<TNode> ordered;
  std::vector<TNode> left;
  Order(FNodes, ordered, &left);
  if (left.empty()) return false;

  // Every node left has a predecessor among the nodes left: record one for each.
  TGraph graph = FNodes;
  for (TNode node : left) {
    graph[node].Marked = false;
    graph[node].Visited = false;
    graph[node].CyclePredecessor = nullptr;
  }
  TNode start = nullptr;
  for (TNode node : left) {
    for (TNode successor : graph[node].Successors) {
      TNodeInfo& info = graph[successor];
      if (info.Marked) continue;
      info.CyclePredecessor = node;
      info.Marked = true;
      if (!start) start = node;
    }
  }
  // Walking the recorded predecessors from the start must come back to a node already walked:
  // that node and the ones walked after it form a cycle.
  TNode node = start;
  while (node && !graph[node].Visited) {
    graph[node].Visited = true;
    const TNode predecessor = graph[node].CyclePredecessor;
    if (!predecessor) throw Exception(QStringLiteral("Internal error: NodeInfo.ContainsCycleKey"));
    if (graph[predecessor].Visited) {
      // The edge that closes the cycle lies on it, whatever path led from the start to the cycle
      // (and also when the cycle is one node with an edge to itself).
      from = predecessor;
      to = node;
      return true;
    }
    node = predecessor;
  }
  throw Exception(QStringLiteral("Internal error: NodeInfo.ContainsCycleKey"));
}

void TTopologicalSorter::Sort(std::vector<TNode>& result) {
  TNode from = nullptr;
  TNode to = nullptr;
  while (FindCycleEdge(from, to)) RemoveEdge(from, to);
  Order(FNodes, result, nullptr);
}
