<?php
// HTTP tunnel script for SQLite database files on this server (see tunnel-common.php for how to
// install it safely). The "db" field names the file; it must exist (nothing is created) and lie in
// the folder DB2PCP_TUNNEL_SQLITE_DIR. Attached files come as the form fields attachdb_name_N and
// attachdb_alias_N, lie in the same folder and are attached before every statement.
//
// Statements that would reach other files are refused: ATTACH and DETACH, VACUUM (also VACUUM
// INTO, which writes a copy of the database to any path) and loading extensions. Each statement is
// compiled first on a second handle of the same files under an SQLite authorizer that denies
// ATTACH, DETACH and the function load_extension, and VACUUM is refused by its leading keyword (it
// attaches only when it runs, after the authorizer has looked at it). Only a statement that passes
// runs, through PDO, which reports the declared types and tables of result columns and runs each
// statement once (PHP 8.2's SQLite3 class offers neither).
require __DIR__ . '/tunnel-common.php';

// The folder the files must lie in, with a trailing "/".
function sqlite_folder()
{
    $root = tunnel_setting('DB2PCP_TUNNEL_SQLITE_DIR');
    if ($root === '') {
        throw new RuntimeException('This tunnel script opens no SQLite file until its folder is configured: '
            . 'set DB2PCP_TUNNEL_SQLITE_DIR (see tunnel-common.php)');
    }
    $base = realpath($root);
    if ($base === false || !is_dir($base)) {
        throw new RuntimeException('The folder for SQLite files of this tunnel script does not exist');
    }
    return rtrim($base, '/') . '/';
}

// The file's real path, once it is known to be a file in the folder.
function sqlite_checked_path($path)
{
    $base = sqlite_folder();
    $real = $path === '' ? false : realpath($path);
    if ($real === false || !is_file($real)) {
        throw new RuntimeException('Database file "' . $path . '" does not exist');
    }
    if (strncmp($real, $base, strlen($base)) !== 0) {
        throw new RuntimeException('Database file "' . $path . '" lies outside the folder this script serves');
    }
    return $real;
}

function sqlite_quote_name($name)
{
    return '"' . str_replace('"', '""', $name) . '"';
}

// What the authorizer denied last; '' when nothing.
$sqliteDenied = '';

function sqlite_authorize($action, $first, $second, $database, $trigger)
{
    global $sqliteDenied;
    if ($action === SQLite3::ATTACH) {
        $sqliteDenied = 'ATTACH';
    } elseif ($action === SQLite3::DETACH) {
        $sqliteDenied = 'DETACH';
    } elseif ($action === SQLite3::FUNCTION && strcasecmp((string) $second, 'load_extension') === 0) {
        $sqliteDenied = 'Loading an extension';
    } else {
        return SQLite3::OK;
    }
    return SQLite3::DENY;
}

// Refuses the statement unless it compiles under the authorizer and is no VACUUM.
function sqlite_check_statement($guard, $sql)
{
    global $sqliteDenied;
    $sqliteDenied = '';
    $statement = @$guard->prepare($sql);
    if ($sqliteDenied !== '') {
        throw new RuntimeException($sqliteDenied . ' is not allowed through the HTTP tunnel');
    }
    if ($statement === false) {
        // Empty text compiles to nothing and runs as nothing; anything else is the database's error.
        if ($guard->lastErrorCode() === 0) {
            return;
        }
        throw new RuntimeException($guard->lastErrorMsg());
    }
    // The text SQLite compiled: the first statement, which is the one PDO runs too. Text of
    // comments alone compiles to no statement, and runs as none.
    try {
        $text = $statement->getSQL();
    } catch (Error $e) {
        return;
    }
    $statement->close();
    if (preg_match('~^(?:\s+|--[^\n]*(?:\n|$)|/\*.*?(?:\*/|$))*VACUUM\b~is', $text) === 1) {
        throw new RuntimeException('VACUUM is not allowed through the HTTP tunnel');
    }
}

tunnel_run(
    function () {
        $file = sqlite_checked_path(tunnel_param('db'));
        $attached = [];
        for ($i = 1; isset($_POST['attachdb_name_' . $i]); $i++) {
            $attached[] = [sqlite_checked_path((string) $_POST['attachdb_name_' . $i]),
                sqlite_quote_name((string) ($_POST['attachdb_alias_' . $i] ?? ''))];
        }
        $pdo = new PDO('sqlite:' . $file, null, null, [
            PDO::ATTR_ERRMODE => PDO::ERRMODE_EXCEPTION,
            PDO::SQLITE_ATTR_OPEN_FLAGS => PDO::SQLITE_OPEN_READWRITE,
        ]);
        $guard = new SQLite3($file, SQLITE3_OPEN_READWRITE);
        $guard->busyTimeout(60000);
        foreach ($attached as [$name, $alias]) {
            $pdo->prepare('ATTACH DATABASE ? AS ' . $alias)->execute([$name]);
            $attach = $guard->prepare('ATTACH DATABASE :name AS ' . $alias);
            $attach->bindValue(':name', $name, SQLITE3_TEXT);
            if ($attach->execute() === false) {
                throw new RuntimeException($guard->lastErrorMsg());
            }
        }
        // From here on the guard compiles the request's statements only.
        $guard->setAuthorizer('sqlite_authorize');
        return [$pdo, $guard];
    },
    function ($connection) {
        return (string) $connection[0]->query('SELECT sqlite_version()')->fetchColumn();
    },
    function ($connection) {
        $encoding = (string) $connection[0]->query('PRAGMA encoding')->fetchColumn();
        return '<PragmaEncoding>' . tunnel_cdata($encoding) . '</PragmaEncoding>';
    },
    function ($connection, $sql) {
        [$pdo, $guard] = $connection;
        sqlite_check_statement($guard, $sql);
        $statement = $pdo->prepare($sql);
        $statement->execute();
        $count = $statement->columnCount();
        if ($count === 0) {
            return [[], null, $statement->rowCount(), $pdo->lastInsertId()];
        }
        $columns = [];
        for ($i = 0; $i < $count; $i++) {
            $meta = $statement->getColumnMeta($i);
            $attributes = [];
            if (!empty($meta['sqlite:decl_type'])) {
                $attributes['DeclType'] = $meta['sqlite:decl_type'];
            }
            if (!empty($meta['table'])) {
                $attributes['Table'] = $meta['table'];
            }
            $columns[] = ['name' => $meta['name'], 'attributes' => $attributes];
        }
        $rows = $statement->fetchAll(PDO::FETCH_NUM);
        return [$columns, $rows, 0, null];
    }
);
