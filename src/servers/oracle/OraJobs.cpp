/*
 * Models a job of Oracle's DBMS_JOB package and writes the PL/SQL blocks that submit, change, run
 * and remove it. Reading a catalog row fills the fields directly, while the setters first record a
 * change detail: mdBody for the job's code, mdOraJobSchedule for next date, interval, broken flag
 * and instance. BlockContent composes the calls for both the creating and the altering script, and
 * for the latter compares the fields with the kept state. An invalid next date stands for SYSDATE
 * throughout. An existing job is addressed by its name, which must be a plain number.
 */
#include "OraJobs.h"

#include "ModifyList.h"
#include "uLocalizer.h"

#include <QLocale>

namespace {

const QString kNewJobWhat = QStringLiteral("BEGIN\r\n  /* Type job body code here */\r\n  RETURN;\r\nEND;");
// The Qt spelling of the Oracle mask 'dd/mm/yyyy hh24:mi:ss' in NextDateExpression. The two must
// change together, or the server misreads the date.
const QString kNextDateFormat = QStringLiteral("dd/MM/yyyy HH:mm:ss");
const QString kJobIdPlaceholder = QStringLiteral("JOB_ID");

// Doubles embedded quotes, so a body such as x := 'a'; becomes 'x := ''a'';' and stays one PL/SQL
// literal.
QString Literal(QString value) {
  return u'\'' + value.replace(u'\'', QStringLiteral("''")) + u'\'';
}

// Every line of the text after two blanks.
QString Indent(const QString& text) {
  // Only CRLF counts as a line end: "a\r\nb" gives "  a\r\n  b", while text after a lone line feed
  // is not indented.
  return QStringLiteral("  ") + QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\r\n  "));
}

// A missing column and NULL both give an empty string, so a query without some of the columns can
// still be loaded.
QString RowText(TEngQuery* query, const QString& column) {
  if (!query->FieldExists(column) || query->FieldIsNullByName(column)) return QString();
  return query->GetString(column).trimmed();
}

int RowInteger(TEngQuery* query, const QString& column) {
  const QString text = RowText(query, column);
  if (text.isEmpty()) return 0;
  bool ok = false;
  const int value = text.toInt(&ok);
  if (!ok) {
    // A number that arrives with decimals is cut to its whole part: "12.7" fails toInt and gives
    // 12.
    const double number = text.toDouble(&ok);
    if (!ok)
      throw EConvertError(QStringLiteral("The column %1 holds '%2', which is no number").arg(column, text));
    return int(number);
  }
  return value;
}

// NULL (and a missing column) is date 0; a value that is no date raises.
QDateTime RowDate(TEngQuery* query, const QString& column) {
  if (!query->FieldExists(column) || query->FieldIsNullByName(column)) return QDateTime();
  const QVariant value = query->GetFieldValue(query->GetFieldIndex(column));
  QDateTime date = value.toDateTime();
  const QString text = value.toString().trimmed();
  // A driver may deliver the date as text that the variant cannot convert, so two written forms
  // are tried before raising.
  if (!date.isValid()) date = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  if (!date.isValid()) date = QDateTime::fromString(text, Qt::ISODate);
  if (!date.isValid())
    throw EConvertError(QStringLiteral("The column %1 holds '%2', which is no date").arg(column, text));
  return date;
}

// Dates compare to the second, as the server keeps them.
bool SameDate(const QDateTime& a, const QDateTime& b) {
  // Two invalid dates are equal (both mean SYSDATE); an invalid and a valid one always differ.
  if (a.isValid() != b.isValid()) return false;
  return !a.isValid() || a.toSecsSinceEpoch() == b.toSecsSinceEpoch();
}

}  // namespace

TVGObjectKeeperClass TOraJob::TClassMethods::GetKeeperClass() const {
  return TVGObjectKeeperClass::Of<TOraJobKeeper>();
}

TOraJob::TOraJob(TVGObject* parent) : TMetaObject(parent), FWhat(kNewJobWhat) {}

// As in the other setters, an equal value returns early and the change is recorded while the field
// still holds the old value.
void TOraJob::SetNextDate(const QDateTime& value) {
  if (SameDate(FNextDate, value)) return;
  PropertyChanged(mdOraJobSchedule);
  FNextDate = value;
}

// A text that differs only in case is no change, and the old spelling stays. BlockContent compares
// intervals the same way.
void TOraJob::SetInterval(const QString& value) {
  if (FInterval.compare(value, Qt::CaseInsensitive) == 0) return;
  PropertyChanged(mdOraJobSchedule);
  FInterval = value;
}

void TOraJob::SetIsBroken(bool value) {
  if (FIsBroken == value) return;
  PropertyChanged(mdOraJobSchedule);
  FIsBroken = value;
}

void TOraJob::SetInstance(int value) {
  if (FInstance == value) return;
  PropertyChanged(mdOraJobSchedule);
  FInstance = value;
}

void TOraJob::SetWhat(const QString& value) {
  if (FWhat == value) return;
  PropertyChanged(mdBody);
  FWhat = value;
}

QString TOraJob::GetNextDateText() const {
  return FNextDate.isValid() ? QLocale::c().toString(FNextDate, kNextDateFormat) : QStringLiteral("SYSDATE");
}

// Accepts what GetNextDateText returns. Empty text is not taken as SYSDATE but raises like any
// other text that is no date.
void TOraJob::SetNextDateText(const QString& text) {
  const QString value = text.trimmed();
  if (value.compare(QLatin1String("SYSDATE"), Qt::CaseInsensitive) == 0) {
    SetNextDate(QDateTime());
    return;
  }
  // The C locale keeps parsing independent of the user's regional settings.
  const QDateTime date = QLocale::c().toDateTime(value, kNextDateFormat);
  if (!date.isValid())
    throw EConvertError(
        QStringLiteral("'%1' is no next date of a job: SYSDATE or a date as dd/mm/yyyy hh24:mi:ss")
            .arg(text));
  SetNextDate(date);
}

void TOraJob::GetQueryTextCaption(QString& text) {
  text = LocalizeText(QStringLiteral("langWhatClause"), QStringLiteral("What clause"));
}

// The number goes into the scripts unquoted, so anything but digits raises here, including the
// notice AssignDefaultName sets as the name.
QString TOraJob::JobNumber() {
  const QString name = GetName().trimmed();
  bool ok = !name.isEmpty();
  // isDigit also accepts the digits of other scripts; the limit of 128 leaves only 0 to 9.
  for (const QChar c : name) ok = ok && c.isDigit() && c.unicode() < 128;
  if (!ok)
    throw EDatabaseError(QStringLiteral("'%1' is no job number: the job cannot be addressed").arg(GetName()));
  return name;
}

// For example, 5 March 2024 14:07:09 gives to_date('05/03/2024 14:07:09', 'dd/mm/yyyy
// hh24:mi:ss').
QString TOraJob::NextDateExpression() const {
  if (!FNextDate.isValid()) return QStringLiteral("SYSDATE");
  return QStringLiteral("to_date(%1, 'dd/mm/yyyy hh24:mi:ss')").arg(Literal(GetNextDateText()));
}

// Unlike the scripts, this single statement ends without the "/" line.
void TOraJob::ExecutableGetExecuteStatement(QString& text) {
  text = QStringLiteral("BEGIN\r\n") +
         Indent(QStringLiteral("SYS.DBMS_JOB.RUN (\r\n  job => %1);").arg(JobNumber())) +
         QStringLiteral("\r\nEND;");
}

// Copies the fields without the setters, so this copying records no change details. A source of
// another class gives only what the base copies.
void TOraJob::Assign(TObject* source) {
  TMetaObject::Assign(source);
  auto* other = dynamic_cast<TOraJob*>(source);
  if (!other || other == this) return;
  FPrivUser = other->FPrivUser;
  FSchemaUser = other->FSchemaUser;
  FLastDate = other->FLastDate;
  FLastSec = other->FLastSec;
  FThisDate = other->FThisDate;
  FThisSec = other->FThisSec;
  FNextDate = other->FNextDate;
  FNextSec = other->FNextSec;
  FTotalTime = other->FTotalTime;
  FIsBroken = other->FIsBroken;
  FInterval = other->FInterval;
  FFailures = other->FFailures;
  FWhat = other->FWhat;
  FNlsEnv = other->FNlsEnv;
  FMiscEnv = other->FMiscEnv;
  FInstance = other->FInstance;
  FIsNoParse = other->FIsNoParse;
}

void TOraJob::SaveToKeeper(TVGObjectKeeper* keeper) {
  TMetaObject::SaveToKeeper(keeper);
  auto* own = dynamic_cast<TOraJobKeeper*>(keeper);
  if (!own) return;
  own->PrivUser = FPrivUser;
  own->SchemaUser = FSchemaUser;
  own->LastDate = FLastDate;
  own->LastSec = FLastSec;
  own->ThisDate = FThisDate;
  own->ThisSec = FThisSec;
  own->NextDate = FNextDate;
  own->NextSec = FNextSec;
  own->TotalTime = FTotalTime;
  own->IsBroken = FIsBroken;
  own->Interval = FInterval;
  own->Failures = FFailures;
  own->What = FWhat;
  own->NlsEnv = FNlsEnv;
  own->MiscEnv = FMiscEnv;
  own->Instance = FInstance;
  own->IsNoParse = FIsNoParse;
}

// The fields set directly take no part in the CHANGE or BROKEN calls of an altering script.
void TOraJob::LoadFromKeeper(TVGObjectKeeper* keeper) {
  TMetaObject::LoadFromKeeper(keeper);
  auto* own = dynamic_cast<TOraJobKeeper*>(keeper);
  if (!own) return;
  FPrivUser = own->PrivUser;
  FSchemaUser = own->SchemaUser;
  FLastDate = own->LastDate;
  FLastSec = own->LastSec;
  FThisDate = own->ThisDate;
  FThisSec = own->ThisSec;
  FNextSec = own->NextSec;
  FTotalTime = own->TotalTime;
  FFailures = own->Failures;
  FNlsEnv = own->NlsEnv;
  FMiscEnv = own->MiscEnv;
  FIsNoParse = own->IsNoParse;
  // The changeable ones through their setters: every difference is a recorded change.
  SetNextDate(own->NextDate);
  SetInterval(own->Interval);
  SetIsBroken(own->IsBroken);
  SetInstance(own->Instance);
  SetWhat(own->What);
}

// SUBMIT hands out the number, so a new job carries this notice in place of a name.
void TOraJob::AssignDefaultName() {
  SetObjectName(LocalizeText(QStringLiteral("langJobNameAssignedByServer"),
                             QStringLiteral("Jobs' names are assigned by server and cannot be changed")));
}

// Returns the calls without the enclosing BEGIN and END, or an empty text when an existing job
// needs none. Example: if only the instance went from 0 to 2, the result is one CHANGE call with
// all its values and no BROKEN call.
QString TOraJob::BlockContent(bool create) {
  const QString job = QStringLiteral("job => %1").arg(create ? kJobIdPlaceholder : JobNumber());
  auto* kept = create ? nullptr : dynamic_cast<TOraJobKeeper*>(GetKeptState());
  QStringList parts;
  // Without a kept state there is nothing to compare with, so the call is written in full. A
  // changed body is told by its change detail, the other values by comparison.
  const bool callNeeded =
      create || !kept || HasChangeDetail(mdBody) || !SameDate(kept->NextDate, FNextDate) ||
      kept->Interval.compare(FInterval, Qt::CaseInsensitive) != 0 || kept->Instance != FInstance;
  if (callNeeded) {
    QStringList params;
    // SUBMIT has defaults for next_date and interval, so unset ones are left out; CHANGE requires
    // both.
    if (!(create && !FNextDate.isValid()))
      params << QStringLiteral("next_date => %1").arg(NextDateExpression());
    if (!(create && FInterval.isEmpty())) params << QStringLiteral("interval => %1").arg(Literal(FInterval));
    params << QStringLiteral("instance => %1").arg(FInstance);
    if (create && FIsNoParse) params << QStringLiteral("no_parse => true");
    // The body is appended after Indent has run, because added blanks would become part of the
    // job's stored code. It is also joined with + afterwards, so a "%1" inside it is not taken for
    // a placeholder.
    const QString call = Indent(params.join(QStringLiteral(",\r\n"))) + QStringLiteral(",\r\n") +
                         QStringLiteral("what => \r\n%1\r\n").arg(Literal(FWhat));
    parts << (create ? QStringLiteral("SYS.DBMS_JOB.SUBMIT (") : QStringLiteral("SYS.DBMS_JOB.CHANGE (")) +
                 QStringLiteral("\r\n  ") + job + QStringLiteral(",\r\n") + call + QStringLiteral("\r\n);");
  }
  // SUBMIT and CHANGE have no parameter for the broken state, so it needs its own call. A new job
  // gets one only when it is broken.
  if (create ? FIsBroken : (!kept || kept->IsBroken != FIsBroken))
    parts << QStringLiteral("SYS.DBMS_JOB.BROKEN (\r\n  ") + job + QStringLiteral(",\r\n  broken => ") +
                 (FIsBroken ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral("\r\n);");
  return parts.join(QStringLiteral("\r\n\r\n"));
}

// The declared JOB_ID variable receives the number SUBMIT returns, and a following BROKEN call
// uses it.
void TOraJob::GetDefinition(QString& text) {
  text = QStringLiteral("DECLARE\r\n  %1 NUMBER;\r\nBEGIN\r\n").arg(kJobIdPlaceholder) + BlockContent(true) +
         QStringLiteral("\r\nEND;\r\n/");
}

void TOraJob::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  if (!item || (item->Detail != mdBody && item->Detail != mdOraJobSchedule)) return;
  // One block covers body and schedule, so both details are marked whichever of the two was asked
  // for.
  MarkChangesApplied(mdBody);
  MarkChangesApplied(mdOraJobSchedule);
  const QString content = BlockContent(false);
  // Nothing differs from the job the server has: no empty block is sent.
  if (content.isEmpty()) return;
  text = QStringLiteral("BEGIN\r\n") + content + QStringLiteral("\r\nEND;\r\n/");
}

void TOraJob::GetDropScript(QString& text, bool) {
  text = QStringLiteral("BEGIN\r\n") +
         Indent(QStringLiteral("SYS.DBMS_JOB.REMOVE (\r\n  job => %1\r\n);").arg(JobNumber())) +
         QStringLiteral("\r\nEND;\r\n/");
}

// Without bit 1 only the base's values are read. The fields are set directly, so loading does not
// count as a change.
void TOraJob::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  if (!(flags & 1)) return;
  FPrivUser = RowText(query, QStringLiteral("JOB_PRIV_USER"));
  FSchemaUser = RowText(query, QStringLiteral("JOB_SCHEMA_USER"));
  FLastDate = RowDate(query, QStringLiteral("JOB_LAST_DATE"));
  FLastSec = RowText(query, QStringLiteral("JOB_LAST_SEC"));
  FThisDate = RowDate(query, QStringLiteral("JOB_THIS_DATE"));
  FThisSec = RowText(query, QStringLiteral("JOB_THIS_SEC"));
  FNextDate = RowDate(query, QStringLiteral("JOB_NEXT_DATE"));
  FNextSec = RowText(query, QStringLiteral("JOB_NEXT_SEC"));
  FTotalTime = RowInteger(query, QStringLiteral("JOB_TOTAL_TIME"));
  FIsBroken = RowText(query, QStringLiteral("JOB_BROKEN")) == QLatin1String("Y");
  FInterval = RowText(query, QStringLiteral("JOB_INTERVAL"));
  // The catalog's text NULL means no interval; clearing it lets GetDefinition leave the parameter
  // out.
  if (FInterval.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) FInterval.clear();
  FFailures = RowInteger(query, QStringLiteral("JOB_FAILURES"));
  // Read without RowText, whose trimming would alter the job's code.
  FWhat =
      query->FieldExists(QStringLiteral("JOB_WHAT")) && !query->FieldIsNullByName(QStringLiteral("JOB_WHAT"))
          ? query->GetString(QStringLiteral("JOB_WHAT"))
          : QString();
  FNlsEnv = RowText(query, QStringLiteral("JOB_NLS_ENV"));
  // Cleared first, so a NULL or missing column does not leave the value of an earlier load.
  FMiscEnv.clear();
  if (query->FieldExists(QStringLiteral("JOB_MISC_ENV")) &&
      !query->FieldIsNullByName(QStringLiteral("JOB_MISC_ENV")))
    query->GetFieldAsHex(QStringLiteral("JOB_MISC_ENV"), FMiscEnv);
  FInstance = RowInteger(query, QStringLiteral("JOB_INSTANCE"));
  // No column is read for this flag, so a loaded job's creating script has no no_parse parameter.
  FIsNoParse = false;
}
