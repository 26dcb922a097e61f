#pragma once
// The program's localizer: code texts from a language source, and forms and frames through a form
// localizer that translates one root at a time.

#include "QLocal.h"
#include "uLocalizer.h"

#include <QList>
#include <QPointer>

#include <functional>

// Makes the form localizer of new TQLocalizer objects: the widget layer registers one configured
// as the program uses it (frames included, the program's translated property names).
using TQFormLocalizerFactory = std::function<TOwned<TQCustomLocalizer>()>;
void SetFormLocalizerFactory(TQFormLocalizerFactory factory);

class TQLocalizer : public TObject, public ILocalizer {
  VG_CLASS(TQLocalizer, TObject)
 public:
  // The source (not owned) must be given. The form localizer is the one given, else one from the
  // registered factory, else a base localizer that translates no form. It is attached to the source
  // and calls AfterLocalization of every translated object that implements IAfterLocalization.
  explicit TQLocalizer(TQCustomLanguageSource* source, TOwned<TQCustomLocalizer> formLocalizer = {});
  ~TQLocalizer() override;

  // LocalizeFromSource on the source.
  QString LocalizeString(const QString& key, const QString& defaultText) override;
  // The object is kept among the open roots (until it is destroyed); without an active language
  // nothing more, otherwise it is translated as a root (LocalizeRoot).
  void LocalizeObject(QObject* object) override;
  // Translates every open root again, as the source now reads (back to the built-in texts when no
  // language is active). Runs whenever the source's active language changed, so open forms and
  // their frames follow the language at once.
  void LocalizeOpenRoots();
  void ExcludeFromLocalization(QObject* component) override;

  // Null once the source has gone away.
  TQCustomLanguageSource* GetSource() const { return FFormLocalizer->GetSource(); }
  TQCustomLocalizer* GetFormLocalizer() const { return FFormLocalizer.get(); }

 protected:
  // Translates the control from its own section, then every scrolling control inside it from theirs.
  void LocalizeRoot(QObject* control);
  // Each child in order: a scrolling control is a root of its own, a windowed control is searched
  // the same way, a plain one is skipped.
  void LocalizeChildRoots(QObject* control);

 private:
  TOwned<TQCustomLocalizer> FFormLocalizer;
  QList<QPointer<QObject>> FOpenRoots;
};
