'use strict'
// The connection's settings: where the program listens, and its token.

const DEFAULT_PORT = 9000

function configFields() {
	return [
		{
			type: 'static-text',
			id: 'info',
			width: 12,
			label: '',
			value:
				'Start the program with --remote PORT (and, for a client on another computer, --remote-bind and ' +
				'--remote-token), or tick "Listen for remote control" in its Setup > "Remote Control...".',
		},
		{ type: 'textinput', id: 'host', label: 'Host', width: 8, default: '127.0.0.1' },
		{ type: 'number', id: 'port', label: 'Port', width: 4, min: 1, max: 65535, default: DEFAULT_PORT },
		{ type: 'secret-text', id: 'token', label: 'Token (--remote-token), empty for none', width: 12, default: '' },
	]
}

// What is wrong with the settings, or nothing.
function configProblem(config, token) {
	if (!config || !config.host || !String(config.host).trim()) return 'No host is set'
	const port = Number(config.port)
	if (!Number.isInteger(port) || port < 1 || port > 65535) return 'The port must be 1..65535'
	if (token && !/^[\x21-\x7e]{1,200}$/.test(token))
		return 'The token is printable characters without blanks, at most 200'
	return undefined
}

module.exports = { configFields, configProblem }
