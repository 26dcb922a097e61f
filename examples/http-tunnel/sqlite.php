<?php
// HTTP tunnel script for SQLite database files on this server (see tunnel-common.php).
// The "db" parameter names the file; it must exist (nothing is created). Attached files come as
// the form fields attachdb_name_N and attachdb_alias_N and are attached before every statement.
require __DIR__ . '/tunnel-common.php';

function sqlite_checked_path($path)
{
    if ($path === '' || !is_file($path)) {
        throw new RuntimeException('Database file "' . $path . '" does not exist');
    }
    $root = getenv('DB2PCP_TUNNEL_SQLITE_DIR');
    if ($root !== false && $root !== '') {
        $real = realpath($path);
        $base = rtrim((string) realpath($root), '/') . '/';
        if ($real === false || strncmp($real, $base, strlen($base)) !== 0) {
            throw new RuntimeException('Database file "' . $path . '" lies outside the folder this script serves');
        }
    }
    return $path;
}

function sqlite_quote_name($name)
{
    return '"' . str_replace('"', '""', $name) . '"';
}

tunnel_run(
    function () {
        $pdo = new PDO('sqlite:' . sqlite_checked_path(tunnel_param('db')), null, null, [
            PDO::ATTR_ERRMODE => PDO::ERRMODE_EXCEPTION,
            PDO::SQLITE_ATTR_OPEN_FLAGS => PDO::SQLITE_OPEN_READWRITE,
        ]);
        for ($i = 1; isset($_POST['attachdb_name_' . $i]); $i++) {
            $attach = $pdo->prepare('ATTACH DATABASE ? AS ' . sqlite_quote_name((string) ($_POST['attachdb_alias_' . $i] ?? '')));
            $attach->execute([sqlite_checked_path((string) $_POST['attachdb_name_' . $i])]);
        }
        return $pdo;
    },
    function ($pdo) {
        return (string) $pdo->query('SELECT sqlite_version()')->fetchColumn();
    },
    function ($pdo) {
        $encoding = (string) $pdo->query('PRAGMA encoding')->fetchColumn();
        return '<PragmaEncoding>' . tunnel_cdata($encoding) . '</PragmaEncoding>';
    },
    function ($pdo, $sql) {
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
