<?php
// The shared part of the HTTP tunnel scripts (sqlite.php, mysql.php, pgsql.php).
//
// Whoever can send requests to these scripts can run SQL with the database logins they send, and
// through sqlite.php on the SQLite files the web server's account can reach. The scripts therefore
// refuse every request until a login is configured, and sqlite.php opens files from one configured
// folder only. To install them safely:
//   1. Copy this folder to a web server next to the database, reachable over https only.
//   2. Set DB2PCP_TUNNEL_AUTH_USER and DB2PCP_TUNNEL_AUTH_PASSWORD (a long random password of your
//      own: there is no default) in the web server's environment (Apache: SetEnv; nginx with
//      PHP-FPM: env[...] in the pool), or in the file tunnel-config.php beside the scripts:
//          <?php return ['DB2PCP_TUNNEL_AUTH_USER' => '...', 'DB2PCP_TUNNEL_AUTH_PASSWORD' => '...'];
//      Make tunnel-config.php readable by the web server's account only. Enter the same login as
//      the tunnel's HTTP authentication in the program.
//   3. For sqlite.php, set DB2PCP_TUNNEL_SQLITE_DIR to the folder holding the database files: a
//      folder outside the web server's document root, which the web server's account may write.
// Settings (environment first, then tunnel-config.php):
//   DB2PCP_TUNNEL_AUTH_USER, DB2PCP_TUNNEL_AUTH_PASSWORD  the HTTP Basic login every request must
//                             carry; without both, every request is refused (status 403)
//   DB2PCP_TUNNEL_OPEN        "anyone-can-run-sql" runs requests without a login: anyone who can
//                             reach the script can then read and change the databases. Only for a
//                             server that nobody else can reach, which checks logins itself.
//   DB2PCP_TUNNEL_SQLITE_DIR  the only folder SQLite files may be opened from; without it
//                             sqlite.php opens none
// sqlite.php refuses ATTACH, DETACH, VACUUM and loading extensions in the statements it runs (they
// would open or write files anywhere the web server's account may); the files to attach come as
// form fields and must lie in the folder too.
//
// Requests: POST ?action=testconnect and POST ?action=execsql. The address carries nothing but the
// action, so web-server logs hold no login: the form fields host, user, password, port, db
// (SQLite: db only), quotechr and encoding travel in the body, followed for execsql by the server
// kind's fields (SQLite: attachdb_name_N / attachdb_alias_N) and "sql". A HEAD request, or one
// without an action, answers status 200 with an empty body once the login is accepted.
// Answers: one XML document without layout between elements; values in CDATA sections, with
// "]]>" written as the marker below, and values that are not plain UTF-8 text (binary data,
// control characters) hex-coded.

// Floats as the shortest text that reads back as the same value.
ini_set('precision', '-1');
ini_set('serialize_precision', '-1');
ini_set('display_errors', '0');
// Error texts read from PHP's warnings (a failed connection) reach the program as plain text.
ini_set('html_errors', '0');
error_reporting(E_ALL);

const TUNNEL_MARKER = '<$SQLVELMORA_DOUBLE_BRACKETS$>';

const TUNNEL_OPEN_VALUE = 'anyone-can-run-sql';

// A setting: the web server's environment, else tunnel-config.php beside the scripts; '' when unset.
function tunnel_setting($name)
{
    static $config = null;
    $value = getenv($name);
    if ($value !== false && $value !== '') {
        return $value;
    }
    if ($config === null) {
        $file = __DIR__ . '/tunnel-config.php';
        $config = is_file($file) ? require $file : [];
        if (!is_array($config)) {
            $config = [];
        }
    }
    return isset($config[$name]) ? (string) $config[$name] : '';
}

function tunnel_refuse($status, $text)
{
    http_response_code($status);
    header('Content-Type: text/plain; charset=utf-8');
    echo $text . "\n";
    exit;
}

// Every request carries the configured login; without one configured, every request is refused.
function tunnel_require_auth()
{
    $user = tunnel_setting('DB2PCP_TUNNEL_AUTH_USER');
    $password = tunnel_setting('DB2PCP_TUNNEL_AUTH_PASSWORD');
    if ($user === '' || $password === '') {
        if (tunnel_setting('DB2PCP_TUNNEL_OPEN') === TUNNEL_OPEN_VALUE) {
            return;
        }
        tunnel_refuse(403, 'This tunnel script refuses every request until a login is configured: set '
            . 'DB2PCP_TUNNEL_AUTH_USER and DB2PCP_TUNNEL_AUTH_PASSWORD (see tunnel-common.php).');
    }
    $givenUser = $_SERVER['PHP_AUTH_USER'] ?? null;
    $givenPassword = $_SERVER['PHP_AUTH_PW'] ?? null;
    if ($givenUser === null && isset($_SERVER['HTTP_AUTHORIZATION'])
        && stripos($_SERVER['HTTP_AUTHORIZATION'], 'basic ') === 0) {
        $pair = explode(':', (string) base64_decode(substr($_SERVER['HTTP_AUTHORIZATION'], 6)), 2);
        $givenUser = $pair[0];
        $givenPassword = $pair[1] ?? '';
    }
    // Both compared whole, so a wrong user name takes as long as a wrong password.
    $userMatches = hash_equals($user, (string) $givenUser);
    $passwordMatches = hash_equals($password, (string) $givenPassword);
    if ($givenUser === null || !$userMatches || !$passwordMatches) {
        header('WWW-Authenticate: Basic realm="db2pcp tunnel"');
        tunnel_refuse(401, 'Wrong or missing login.');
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

// A field of the request body: connection values never travel in the address.
function tunnel_param($name)
{
    return isset($_POST[$name]) ? (string) $_POST[$name] : '';
}

// Runs the request with the server kind's functions:
//   $connect(): a connection, or throws
//   $version($connection): the server version text
//   $extra($connection): further top-level elements of the testconnect answer (XML text)
//   $execute($connection, $sql): [columns, rows or null, affected, last id]
function tunnel_run($connect, $version, $extra, $execute)
{
    tunnel_require_auth();
    $action = isset($_GET['action']) ? (string) $_GET['action'] : '';
    try {
        if (($action === 'testconnect' || $action === 'execsql') && $_SERVER['REQUEST_METHOD'] !== 'POST') {
            tunnel_error($action . ' needs a POST request');
        }
        if ($action === 'testconnect') {
            $connection = $connect();
            tunnel_answer('<ServerVersion>' . tunnel_cdata($version($connection)) . '</ServerVersion>' . $extra($connection));
        } elseif ($action === 'execsql') {
            if (!isset($_POST['sql'])) {
                tunnel_error('execsql needs the form field "sql"');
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
