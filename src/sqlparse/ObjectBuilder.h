#pragma once
// Object builders: abstract factories of production classes that make a grammar extensible
// without copying it. A rule that needs a replaceable child asks the builder of its grammar for
// that child's class each time the rule is defined; a dialect grammar returns a builder subclass
// that answers some roles with its own classes.
//
//   class TMyBuilder : public TObjectBuilder {
//    public:
//     virtual TSymbolClass GetValueClass() const { return TSymbolClass::Of<TValue>(); }
//   };
//   void TOperand::DefineRule(TSymbols& rule) {
//     Add(rule, dynamic_cast<TMyGrammar&>(*GetGrammar()).Builder().GetValueClass());
//   }
//
// The grammar makes its builder on first use rather than in its constructor: the choice of
// builder class is virtual, and a C++ constructor cannot dispatch to the subclass.

#include "uObject.h"

class TObjectBuilder : public TObject {
  VG_CLASS(TObjectBuilder, TObject)
};
