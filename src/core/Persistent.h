#pragma once
// The base of objects whose published properties are stored and copied: settings, option
// groups, data formats. Published properties are the Q_PROPERTY declarations of the class and
// its ancestors, read through QMetaObject in declaration order; the storing walkers
// (StoringClasses) write them without any per-class code.
//
// A persistent object is both a QObject (for its meta-object and Qt ownership) and a framework
// TObject (so notifiers, events and assignment errors treat it like any other object). Each
// class declares Q_OBJECT and VG_CLASS.

#include "uObject.h"

#include <QObject>

#include <memory>

class TPersistent : public QObject, public TObject {
  Q_OBJECT
  VG_CLASS(TPersistent, TObject)
 public:
  explicit TPersistent(QObject* parent = nullptr);
  ~TPersistent() override;

  // Copies the state of another object. The base hands the work to source->AssignTo(this);
  // a missing source, or one that knows nothing of this class, raises EConvertError
  // "Cannot assign a <source> to a <target>". Overrides copy what they know and call the
  // inherited Assign for any other source.
  virtual void Assign(const TPersistent* source);

 protected:
  // The reverse direction: the base refuses.
  virtual void AssignTo(TPersistent* dest) const;
};

// The typed source of an Assign, or null when the source is of another class.
template <typename T>
const T* AssignSourceAs(const TPersistent* source) {
  return source && source->InheritsFrom(T::StaticClass()) ? static_cast<const T*>(source) : nullptr;
}

// A new object of the class, made through its invokable constructor: the virtual constructor of
// option groups and settings. A class that is not a T, or cannot be made, raises
// EInvalidArgument naming it (a programming error of the class that named it).
std::unique_ptr<QObject> CreateQObjectOfClass(const QMetaObject* cls, const QMetaObject* base);

template <typename T>
std::unique_ptr<T> CreateOfClass(const QMetaObject* cls) {
  return std::unique_ptr<T>(static_cast<T*>(CreateQObjectOfClass(cls, &T::staticMetaObject).release()));
}
