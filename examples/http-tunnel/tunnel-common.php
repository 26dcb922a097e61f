<?php
// The shared part of the HTTP tunnel scripts (sqlite.php, mysql.php, pgsql.php). Install the
// folder on a web server that can reach the database, preferably behind https and HTTP
// authentication, and give the program the address of the script of your server kind.
//
// Requests: GET ?action=testconnect&... and POST ?action=execsql&... with the form field "sql"
// (SQLite also takes attachdb_name_N / attachdb_alias_N fields). The query carries host, user,
// password, port, db (SQLite: db only) and encoding.
// Answers: one XML document without layout between elements; values in CDATA sections, with
// "]]>" written as the marker below, and values that are not plain UTF-8 text (binary data,
// control characters) hex-coded.
//
// Optional settings (environment of the web server):
//   DB2PCP_TUNNEL_AUTH_USER / DB2PCP_TUNNEL_AUTH_PASSWORD  require HTTP Basic authentication
//   DB2PCP_TUNNEL_SQLITE_DIR  the only folder SQLite files may be opened from (default: none,
//                             any path the web server's account may read)

// Floats as the shortest text that reads back as the same value.
ini_set('precision', '-1');
ini_set('serialize_precision', '-1');
ini_set('display_errors', '0');
error_reporting(E_ALL);

const TUNNEL_MARKER = '<$SQLVELMORA_DOUBLE_BRACKETS$>';

function tunnel_require_auth()
{
    $user = getenv('DB2PCP_TUNNEL_AUTH_USER');
    if ($user === false || $user === '') {
        return;
    }
    $password = (string) getenv('DB2PCP_TUNNEL_AUTH_PASSWORD');
    $givenUser = $_SERVER['PHP_AUTH_USER'] ?? null;
    $givenPassword = $_SERVER['PHP_AUTH_PW'] ?? null;
    if ($givenUser === null && isset($_SERVER['HTTP_AUTHORIZATION'])
        && stripos($_SERVER['HTTP_AUTHORIZATION'], 'basic ') === 0) {
        $pair = explode(':', (string) base64_decode(substr($_SERVER['HTTP_AUTHORIZATION'], 6)), 2);
        $givenUser = $pair[0];
        $givenPassword = $pair[1] ?? '';
    }
    if ($givenUser === null || !hash_equals($user, $givenUser) || !hash_equals($password, (string) $givenPassword)) {
        header('WWW-Authenticate: Basic realm="db2pcp tunnel"');
        http_response_code(401);
        exit;
    }
}

function tunnel_cdata($text)
{
    return '<![CDATA[' . str_replace(']]>', TUNNEL_MARKER, $text) . ']]>';
}

// Plain UTF-8 text without characters XML cannot carry exactly (controls other than tab and line
// feed, which a parser would drop or fold) travels as it is; anything else as hex.
function tunnel_value($value)
{
    if ($value === null) {
        return '<v isNull="true"/>';
    }
    if (is_bool($value)) {
        $value = $value ? '1' : '0';
    }
    $value = (string) $value;
    if (preg_match('//u', $value) !== 1 || preg_match('/[\x00-\x08\x0B-\x1F\x7F]|\xEF\xBF[\xBE\xBF]/', $value) === 1) {
        return '<v hexCoded="True">' . bin2hex($value) . '</v>';
    }
    return '<v>' . tunnel_cdata($value) . '</v>';
}

function tunnel_begin()
{
    header('Content-Type: text/xml; charset=utf-8');
    return '<TunnelAnswer><ScriptVersion><Major>1</Major><Minor>0</Minor></ScriptVersion>';
}

function tunnel_answer($body)
{
    echo tunnel_begin() . $body . '</TunnelAnswer>';
    exit;
}

function tunnel_error($message)
{
    tunnel_answer('<ErrorMessage>' . tunnel_cdata($message === '' ? 'Unknown error' : $message) . '</ErrorMessage>');
}

// $columns: list of [name => string, attributes => [key => value]]; $rows: list of value lists,
// or null for a statement without a result set.
function tunnel_result($columns, $rows, $affected, $lastId)
{
    $xml = '<Result>';
    if ($rows !== null) {
        $xml .= '<Columns>';
        foreach ($columns as $column) {
            $xml .= '<Column><Name>' . tunnel_cdata($column['name']) . '</Name>';
            foreach ($column['attributes'] as $key => $value) {
                $xml .= '<' . $key . '>' . tunnel_cdata((string) $value) . '</' . $key . '>';
            }
            $xml .= '</Column>';
        }
        $xml .= '</Columns><Rows>';
        foreach ($rows as $row) {
            $xml .= '<Row>';
            foreach ($row as $value) {
                $xml .= tunnel_value($value);
            }
            $xml .= '</Row>';
        }
        $xml .= '</Rows>';
    }
    $xml .= '<RowsAffected>' . (int) $affected . '</RowsAffected>';
    if ($lastId !== null && $lastId !== '' && $lastId !== 0 && $lastId !== '0') {
        $xml .= '<LastInsertedId>' . (int) $lastId . '</LastInsertedId>';
    }
    tunnel_answer($xml . '</Result>');
}

function tunnel_param($name)
{
    return isset($_GET[$name]) ? (string) $_GET[$name] : '';
}

// Runs the request with the server kind's functions:
//   $connect(): a connection, or throws
//   $version($connection): the server version text
//   $extra($connection): further top-level elements of the testconnect answer (XML text)
//   $execute($connection, $sql): [columns, rows or null, affected, last id]
function tunnel_run($connect, $version, $extra, $execute)
{
    tunnel_require_auth();
    $action = tunnel_param('action');
    try {
        if ($action === 'testconnect') {
            $connection = $connect();
            tunnel_answer('<ServerVersion>' . tunnel_cdata($version($connection)) . '</ServerVersion>' . $extra($connection));
        } elseif ($action === 'execsql') {
            if ($_SERVER['REQUEST_METHOD'] !== 'POST' || !isset($_POST['sql'])) {
                tunnel_error('execsql needs a POST request with the field "sql"');
            }
            $connection = $connect();
            [$columns, $rows, $affected, $lastId] = $execute($connection, (string) $_POST['sql']);
            tunnel_result($columns, $rows, $affected, $lastId);
        } elseif ($_SERVER['REQUEST_METHOD'] === 'HEAD' || $action === '') {
            // The probe: the script is here.
            header('Content-Type: text/plain');
            exit;
        } else {
            tunnel_error('Unknown action "' . $action . '"');
        }
    } catch (Throwable $e) {
        tunnel_error($e->getMessage());
    }
}
