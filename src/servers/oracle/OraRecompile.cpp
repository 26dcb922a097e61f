/*
 * Builds a PL/SQL block that recompiles an object together with the code related to it.
 * HierarchyQuery picks the dependency walk, OraRecompileScript wraps it in a cursor loop that runs
 * one ALTER ... COMPILE per row, and TOraDependentObjectsHolderImp supplies the schema and name of
 * a given object. The walk itself happens on the server when the block runs; here just text is put
 * together.
 */
#include "OraRecompile.h"

#include "uException.h"

namespace {

// Gives a complete literal with its outer quotes, so the template must not add its own around
// ROOT_OWNER and ROOT_NAME.
QString Literal(QString value) {
  return u'\'' + value.replace(u'\'', QStringLiteral("''")) + u'\'';
}

// The hierarchy each block walks, as the inner query of cursor C: its rows name OBJECT_OWNER,
// OBJECT_NAME, OBJECT_TYPE and HIERARCHY_LEVEL.
QString HierarchyQuery(bool debug, bool isCodeObject) {
  // These lists limit the rows to types that the ALTER ... COMPILE of the loop is meant for;
  // tables, synonyms and the like are filtered out.
  const QString codeTypes = QStringLiteral("('PROCEDURE', 'FUNCTION', 'PACKAGE', 'PACKAGE BODY')");
  const QString codeAndViewTypes =
      QStringLiteral("('PROCEDURE', 'FUNCTION', 'PACKAGE', 'PACKAGE BODY', 'VIEW')");
  // The root itself, only as code: an index may share its name.
  const QString rootRow =
      QStringLiteral(
          "\n          UNION\n"
          "          SELECT OWNER, OBJECT_NAME, OBJECT_TYPE, 0\n"
          "            FROM ALL_OBJECTS\n"
          "           WHERE OWNER = ROOT_OWNER AND OBJECT_NAME = ROOT_NAME AND OBJECT_TYPE IN %1")
          .arg(codeAndViewTypes);
  // The walk joins on owner and name without the type, so the dependencies of a package and of its
  // body are both followed. The test on unequal names drops the link from a body to its own
  // specification. The root row has level 0 and LEVEL starts at 1, so in descending order the root
  // compiles last.
  if (debug && isCodeObject) {
    // What the object calls.
    return QStringLiteral(
               "SELECT REFERENCED_OWNER OBJECT_OWNER, REFERENCED_NAME OBJECT_NAME, REFERENCED_TYPE "
               "OBJECT_TYPE,\n"
               "                 LEVEL HIERARCHY_LEVEL\n"
               "            FROM ALL_DEPENDENCIES\n"
               "           WHERE OWNER <> 'SYS' AND REFERENCED_OWNER <> 'SYS' AND REFERENCED_NAME <> NAME\n"
               "             AND REFERENCED_TYPE IN %1\n"
               "           START WITH OWNER = ROOT_OWNER AND NAME = ROOT_NAME\n"
               "         CONNECT BY PRIOR REFERENCED_OWNER = OWNER AND PRIOR REFERENCED_NAME = NAME")
               .arg(codeTypes) +
           rootRow;
  }
  // Oracle applies the status test after the walk, so a valid object is left out while invalid
  // code beyond it is still found. The root row has no such test: the root is compiled even when
  // valid, and first, as its level is 0.
  if (isCodeObject) {
    // The invalid code that uses the object.
    return QStringLiteral(
               "SELECT DEP.OWNER OBJECT_OWNER, DEP.NAME OBJECT_NAME, DEP.TYPE OBJECT_TYPE, LEVEL "
               "HIERARCHY_LEVEL\n"
               "            FROM ALL_DEPENDENCIES DEP, ALL_OBJECTS OBJ\n"
               "           WHERE DEP.OWNER = OBJ.OWNER AND DEP.NAME = OBJ.OBJECT_NAME AND DEP.TYPE = "
               "OBJ.OBJECT_TYPE\n"
               "             AND DEP.OWNER <> 'SYS' AND DEP.REFERENCED_OWNER <> 'SYS'\n"
               "             AND DEP.REFERENCED_NAME <> DEP.NAME AND OBJ.STATUS <> 'VALID'\n"
               "             AND DEP.TYPE IN %1\n"
               "           START WITH DEP.REFERENCED_OWNER = ROOT_OWNER AND DEP.REFERENCED_NAME = ROOT_NAME\n"
               "         CONNECT BY PRIOR DEP.OWNER = DEP.REFERENCED_OWNER AND PRIOR DEP.NAME = "
               "DEP.REFERENCED_NAME")
               .arg(codeAndViewTypes) +
           rootRow;
  }
  // The code that uses the table, by object number; the walk goes on from each user to its users.
  return QStringLiteral(
             "SELECT OBJ.OWNER OBJECT_OWNER, OBJ.OBJECT_NAME OBJECT_NAME, OBJ.OBJECT_TYPE OBJECT_TYPE,\n"
             "                 LEVEL HIERARCHY_LEVEL\n"
             "            FROM PUBLIC_DEPENDENCY DEP, ALL_OBJECTS OBJ\n"
             "           WHERE DEP.OBJECT_ID = OBJ.OBJECT_ID AND DEP.OBJECT_ID <> DEP.REFERENCED_OBJECT_ID\n"
             "             AND OBJ.OBJECT_TYPE IN %1%2\n"
             "           START WITH DEP.REFERENCED_OBJECT_ID IN (SELECT OBJECT_ID FROM ALL_OBJECTS\n"
             "                                                   WHERE OWNER = ROOT_OWNER AND OBJECT_NAME = "
             "ROOT_NAME)\n"
             "         CONNECT BY PRIOR DEP.OBJECT_ID = DEP.REFERENCED_OBJECT_ID")
      .arg(codeAndViewTypes, debug ? QString() : QStringLiteral(" AND OBJ.STATUS <> 'VALID'"));
}

}  // namespace

QString OraRecompileScript(const QString& owner, const QString& name, bool debug, bool isCodeObject) {
  // The calls of a code object compile deepest first; the users of an object nearest first.
  const bool deepestFirst = debug;
  // An object reached by several paths is grouped into one row with its greatest level. If the
  // root calls A and B, and A calls B, then B has levels 1 and 2 and keeps 2, so the descending
  // order is B, A, root. A body is compiled through ALTER PACKAGE, which covers specification and
  // body. Names go into the statement in double quotes to keep their case. All five texts are
  // filled in by one arg call, so a percent sign in a name is not read as a placeholder.
  return QStringLiteral(
             "DECLARE\n"
             "  -- Compiling large hierarchy of dependent objects may take some time.\n"
             "  ROOT_OWNER VARCHAR2(128);\n"
             "  ROOT_NAME VARCHAR2(128);\n"
             "  SQL_COMPILE VARCHAR2(512);\n"
             "  SQL_COMPILE_OBJECT_TYPE VARCHAR2(128);\n"
             "  CURSOR C IS\n"
             "    SELECT OBJECT_OWNER, OBJECT_NAME, OBJECT_TYPE, MAX(HIERARCHY_LEVEL) HL\n"
             "      FROM (%1)\n"
             "     GROUP BY OBJECT_OWNER, OBJECT_NAME, OBJECT_TYPE\n"
             "     ORDER BY HL%2;\n"
             "BEGIN\n"
             "  ROOT_OWNER := %3;\n"
             "  ROOT_NAME := %4;\n"
             "  FOR R IN C LOOP\n"
             "    IF R.OBJECT_TYPE = 'PACKAGE BODY' THEN\n"
             "      SQL_COMPILE_OBJECT_TYPE := 'PACKAGE';\n"
             "    ELSE\n"
             "      SQL_COMPILE_OBJECT_TYPE := R.OBJECT_TYPE;\n"
             "    END IF;\n"
             "    SQL_COMPILE := 'ALTER ' || SQL_COMPILE_OBJECT_TYPE || ' \"' || R.OBJECT_OWNER || '\".\"' "
             "||\n"
             "                   R.OBJECT_NAME || '\" COMPILE%5';\n"
             "    EXECUTE IMMEDIATE SQL_COMPILE;\n"
             "  END LOOP;\n"
             "END;\n"
             "/")
      .arg(HierarchyQuery(debug, isCodeObject), deepestFirst ? QStringLiteral(" DESC") : QString(),
           Literal(owner), Literal(name), debug ? QStringLiteral(" DEBUG") : QString());
}

TOraDependentObjectsHolderImp::TOraDependentObjectsHolderImp(TMetaObject* object, bool isCodeObject)
    : FObject(object), FIsCodeObject(isCodeObject) {
  // GetRecompileScript uses the object without a test, so a null one is refused here, where the
  // caller's mistake is still visible.
  if (!object)
    throw EAssertionFailed(QStringLiteral("TOraDependentObjectsHolderImp: the object must be given"));
}

void TOraDependentObjectsHolderImp::GetRecompileScript(bool debug, QString& text) {
  QString owner;
  FObject->GetSchemaName(owner);
  // The name goes in without identifier quotes, because the block compares it with dictionary
  // columns. That comparison is exact: ORDERS and orders are different roots.
  text = OraRecompileScript(owner, FObject->GetObjectName(), debug, FIsCodeObject);
}
