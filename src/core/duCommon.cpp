#include "duCommon.h"

#include "uQLocalizerImp.h"

TdmCommon* CommonDataModule = nullptr;
TCommonAppSettings* AppSettings = nullptr;

namespace {

TPackStringsLocalizer& PackStringsLocalizer() {
  static TPackStringsLocalizer localizer;
  return localizer;
}

}  // namespace

void SetPackStringsLocalizer(TPackStringsLocalizer localizer) {
  PackStringsLocalizer() = std::move(localizer);
}

TdmCommon::TdmCommon(QObject* owner) : QObject(owner), FLanguageSource(MakeOwned<TQLanguageSource>()) {
  FLanguageSource->SetActiveLanguage(-1);
  FLocalizer = std::make_shared<TQLocalizer>(FLanguageSource.get());
  SetCurrentLanguageSource(FLanguageSource.get());
  SetCurrentLocalizer(FLocalizer);
  CommonDataModule = this;
}

TdmCommon::~TdmCommon() {
  if (GetCurrentLocalizer() == FLocalizer) SetCurrentLocalizer(nullptr);
  FLocalizer.reset();
  if (AppSettings == FSettings.get()) AppSettings = nullptr;
  FSettings.reset();
  if (GetCurrentLanguageSource() == FLanguageSource.get()) SetCurrentLanguageSource(nullptr);
  FLanguageSource.reset();
  if (CommonDataModule == this) CommonDataModule = nullptr;
}

void TdmCommon::AfterConstruction() {
  if (FConstructed) return;
  FConstructed = true;
  FSettings = CreateSettings();
  AppSettings = FSettings.get();
}

std::unique_ptr<TCommonAppSettings> TdmCommon::CreateSettings() const {
  return CreateAppSettings(GetSettingsClass());
}

void TdmCommon::LoadLanguages() {
  TCommonAppSettings* settings = AppSettings;
  if (!FLanguageSource || !settings) return;
  TAppLanguages* languages = settings->GetLanguages();

  FLanguageSource->SetLanguages({});
  for (int i = 0; i < languages->GetCount(); ++i)
    FLanguageSource->SetLanguageFile(languages->GetItem(i)->GetName(), languages->GetItem(i)->GetFileName());

  const int active = settings->GetActiveLanguage();
  if (active >= 0 && active < FLanguageSource->GetLanguageCount()) FLanguageSource->SetActiveLanguage(active);

  languages->Clear();
  for (int i = 0; i < FLanguageSource->GetLanguageCount(); ++i) {
    TAppLanguage* language = languages->Add();
    language->SetName(FLanguageSource->GetLanguageName(i));
    language->SetFileName(FLanguageSource->GetLanguageFileName(i));
  }

  if (PackStringsLocalizer()) PackStringsLocalizer()();
}

void TdmCommon::StyleControl(QObject*) {}
