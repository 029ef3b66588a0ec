'use strict'
// A client of the program's remote control over TCP, with nothing of Companion
// in it: lines in and out, each answer matched to its command in order, the
// events kept in a copy of the state line, `get` after connecting, and a new
// connection with a growing pause after a lost one.
const net = require('node:net')
const { EventEmitter } = require('node:events')

// Cuts a byte stream into lines at LF; a CR before the LF is dropped.
class LineSplitter {
	#rest = ''

	push(text) {
		const parts = (this.#rest + text).split('\n')
		this.#rest = parts.pop()
		return parts.map((line) => (line.endsWith('\r') ? line.slice(0, -1) : line))
	}

	clear() {
		this.#rest = ''
	}
}

// `camera=2 scene=1 BARS=ON ... tally=off` as { camera: '2', scene: '1', ... }.
function parseStateLine(line) {
	const fields = {}
	for (const word of line.split(' ')) {
		const eq = word.indexOf('=')
		if (eq > 0) fields[word.slice(0, eq)] = word.slice(eq + 1)
	}
	return fields
}

// An event line without its `* `, as what it tells:
//   { kind: 'field', field, value, camera }  a field of the state line changed
//                                            (camera: the camera it is about,
//                                            when that is not the selected one)
//   { kind: 'done', transfer: 'read'|'send' } a read all or send all is over
//   { kind: 'port', lost: true }              the serial port stopped working
//   { kind: 'auto', which: 'white'|'black', text }
//   { kind: 'message', text }
function parseEvent(text) {
	const words = text.split(' ').filter((w) => w !== '')
	const [first, second] = words
	if ((first === 'read' || first === 'send') && second === 'done' && words.length === 2)
		return { kind: 'done', transfer: first }
	if (first === 'port' && second === 'lost' && words.length === 2) return { kind: 'port', lost: true }
	if (first === 'auto' && (second === 'white' || second === 'black'))
		return { kind: 'auto', which: second, text: words.slice(2).join(' ') }
	if (first === 'message') return { kind: 'message', text: text.replace(/^\s*message\s?/, '') }
	if (words.length === 2) return { kind: 'field', field: first, value: second, camera: undefined }
	if (words.length === 3 && words[2].startsWith('camera='))
		return { kind: 'field', field: first, value: second, camera: words[2].slice('camera='.length) }
	return { kind: 'unknown', text }
}

// `studiocam 1.4.0 protocol 2` as { name, version, protocol }; none for an ERR.
function parseHello(line) {
	const m = /^(\S+) (\S+) protocol (\d+)$/.exec(line)
	return m ? { name: m[1], version: m[2], protocol: Number(m[3]) } : undefined
}

// A command the program refused: `reason` is the text after `ERR `.
class CommandError extends Error {
	constructor(line, reason) {
		super(reason)
		this.name = 'CommandError'
		this.line = line
		this.reason = reason
	}
}

const AUTH_REFUSED = new Set(['auth needed', 'wrong token'])

// Statuses, in the order a connection goes through them.
const Status = Object.freeze({
	Connecting: 'connecting',
	Ok: 'ok',
	AuthFailure: 'auth_failure',
	Disconnected: 'disconnected',
	Closed: 'closed',
})

/**
 * Events:
 *   'status' (status, message)   see Status; message says why, where there is a reason
 *   'change' (names)             fields of `state` that changed
 *   'camera-change' (camera, names) fields of another camera's state that changed
 *   'event' (event)              every event line, parsed (see parseEvent)
 *   'notice' (reason)            an ERR the program sent on its own (idle, too many clients)
 */
class StudiocamClient extends EventEmitter {
	#host
	#port
	#token
	#firstDelay
	#maxDelay
	#keepAlive
	#handshakeTimeout

	#socket = null
	#splitter = new LineSplitter()
	#pending = [] // { line, resolve, reject }, oldest first
	#delay
	#retryTimer = null
	#keepAliveTimer = null
	#closed = true
	#refreshing = false
	#refreshAgain = false

	status = Status.Closed
	statusMessage = ''
	hello = undefined // what `hello` answered, or none before protocol 2
	protocol = 0
	state = {} // the last state line, kept up to date by the events
	cameraStates = {} // camera number -> the fields events told about it
	cameras = {} // camera number -> { type, id } from `cameras`

	/**
	 * @param {object} options
	 * @param {string} options.host
	 * @param {number} options.port
	 * @param {string} [options.token]  sent with `auth` first, when not empty
	 * @param {number} [options.firstDelay]  pause before the first new try (ms)
	 * @param {number} [options.maxDelay]    longest pause between tries (ms)
	 * @param {number} [options.keepAlive]   a line after this long without one (ms)
	 */
	constructor(options) {
		super()
		this.#host = options.host
		this.#port = options.port
		this.#token = options.token ?? ''
		this.#firstDelay = options.firstDelay ?? 500
		this.#maxDelay = options.maxDelay ?? 30000
		this.#keepAlive = options.keepAlive ?? 60000
		this.#handshakeTimeout = options.handshakeTimeout ?? 5000
		this.#delay = this.#firstDelay
	}

	get connected() {
		return this.status === Status.Ok
	}

	// Connects, and connects again whenever the connection is lost, until close().
	start() {
		if (!this.#closed) return
		this.#closed = false
		this.#delay = this.#firstDelay
		this.#open()
	}

	close() {
		this.#closed = true
		clearTimeout(this.#retryTimer)
		this.#retryTimer = null
		this.#drop(new Error('closed'))
		this.#setStatus(Status.Closed, '')
	}

	/**
	 * Sends one command line; resolves with its answer (`OK`, or the state line
	 * of `get`), rejects with a CommandError for an `ERR` answer and with an
	 * Error when there is no connection or it is lost before the answer.
	 */
	command(line) {
		if (!this.connected) return Promise.reject(new Error('not connected'))
		const answer = this.#exchange(line)
		if (this.protocol < 2 && !/^get\b/i.test(line)) {
			// Without events for every field, what a command changed is fetched;
			// CALL, which that state line leaves out, is what the command made it.
			const call = /^call (on|off)$/i.exec(line.trim())
			answer.then(
				() => {
					if (call) this.#applyState({ ...this.state, call: call[1].toLowerCase() })
					this.#refresh()
				},
				(e) => e instanceof CommandError && this.#refresh(),
			)
		}
		return answer
	}

	#exchange(line) {
		return new Promise((resolve, reject) => {
			if (!this.#socket) {
				reject(new Error('not connected'))
				return
			}
			this.#pending.push({ line, resolve, reject })
			this.#socket.write(line + '\n')
			this.#armKeepAlive()
		})
	}

	#open() {
		// A refused token stays the status while the tries go on.
		if (this.status !== Status.AuthFailure) this.#setStatus(Status.Connecting, '')
		this.#splitter.clear()
		const socket = net.createConnection({ host: this.#host, port: this.#port })
		this.#socket = socket
		socket.setEncoding('latin1')
		socket.setNoDelay(true)
		socket.setKeepAlive(true, 10000)
		socket.on('connect', () => this.#handshake(socket))
		socket.on('data', (text) => {
			if (socket === this.#socket) for (const line of this.#splitter.push(text)) this.#take(line)
		})
		socket.on('error', (e) => {
			if (socket === this.#socket) this.statusMessage = e.message
		})
		socket.on('close', () => {
			if (socket === this.#socket) this.#lost(this.statusMessage || 'connection closed')
		})
	}

	// The token, what the program is, and the whole state, before anyone may send.
	async #handshake(socket) {
		const timer = setTimeout(() => {
			this.statusMessage = 'no answer'
			socket.destroy()
		}, this.#handshakeTimeout)
		try {
			if (this.#token !== '') await this.#exchange('auth ' + this.#token)
			try {
				this.hello = parseHello(await this.#exchange('hello'))
			} catch (e) {
				// A program before protocol 2 does not know `hello`.
				if (!(e instanceof CommandError) || AUTH_REFUSED.has(e.reason)) throw e
				this.hello = undefined
			}
			this.protocol = this.hello ? this.hello.protocol : 1
			if (this.protocol >= 2) this.cameras = parseCameras(await this.#exchange('cameras'))
			// What was known over the last connection is gone with it (its CALL too:
			// the program releases a client's CALL when the client goes).
			this.cameraStates = {}
			this.#applyState(parseStateLine(await this.#exchange('get')), { fresh: true })
			clearTimeout(timer)
			if (socket !== this.#socket) return
			this.#delay = this.#firstDelay
			this.#setStatus(Status.Ok, '')
			this.#armKeepAlive()
		} catch (e) {
			clearTimeout(timer)
			if (socket !== this.#socket) return
			if (e instanceof CommandError && AUTH_REFUSED.has(e.reason)) this.#setStatus(Status.AuthFailure, e.reason)
			else this.statusMessage = e.message
			socket.destroy()
		}
	}

	#take(line) {
		if (line.startsWith('* ')) {
			this.#event(parseEvent(line.slice(2)))
			return
		}
		if (line === '') return
		const waiting = this.#pending.shift()
		const refused = line.startsWith('ERR ') ? line.slice(4) : line === 'ERR' ? '' : undefined
		if (!waiting) {
			// The program says why it is about to close the connection.
			if (refused !== undefined) {
				if (AUTH_REFUSED.has(refused)) this.#setStatus(Status.AuthFailure, refused)
				else this.statusMessage = refused
				this.emit('notice', refused)
			}
			return
		}
		if (refused !== undefined) waiting.reject(new CommandError(waiting.line, refused))
		else waiting.resolve(line)
	}

	#event(event) {
		this.emit('event', event)
		if (event.kind === 'field') {
			const camera = event.camera
			if (camera !== undefined && camera !== this.state.camera) {
				const fields = (this.cameraStates[camera] ??= {})
				if (fields[event.field] !== event.value) {
					fields[event.field] = event.value
					this.emit('camera-change', camera, [event.field])
				}
				return
			}
			this.#applyState({ ...this.state, [event.field]: event.value })
			if (this.protocol < 2 && event.field !== 'tally') this.#refresh()
		} else if (event.kind === 'done') {
			if (this.protocol < 2) this.#refresh()
		} else if (event.kind === 'port') {
			this.#applyState({ ...this.state, port: 'lost' })
		}
	}

	// Fetches the state line again; one `get` at a time, one more after it when
	// something changed meanwhile.
	async #refresh() {
		if (this.#refreshing) {
			this.#refreshAgain = true
			return
		}
		this.#refreshing = true
		try {
			do {
				this.#refreshAgain = false
				this.#applyState(parseStateLine(await this.#exchange('get')))
			} while (this.#refreshAgain && this.#socket)
		} catch {
			// The connection went; the next one starts with a `get`.
		} finally {
			this.#refreshing = false
		}
	}

	#applyState(fields, { fresh = false } = {}) {
		// A state line before protocol 2 has no CALL: it stays as the last command made it.
		if (!fresh && this.protocol < 2 && fields.call === undefined && this.state.call !== undefined)
			fields = { ...fields, call: this.state.call }
		const names = []
		for (const name of new Set([...Object.keys(this.state), ...Object.keys(fields)]))
			if (this.state[name] !== fields[name]) names.push(name)
		this.state = fields
		if (names.length > 0) this.emit('change', names)
	}

	#armKeepAlive() {
		clearTimeout(this.#keepAliveTimer)
		if (!this.connected || this.#keepAlive <= 0) return
		// `ping` where the program has it, else `get`, which every version answers.
		this.#keepAliveTimer = setTimeout(() => {
			if (this.connected) this.#exchange(this.protocol >= 2 ? 'ping' : 'get').catch(() => {})
		}, this.#keepAlive)
		this.#keepAliveTimer.unref()
	}

	#drop(reason) {
		clearTimeout(this.#keepAliveTimer)
		const socket = this.#socket
		this.#socket = null
		if (socket) socket.destroy()
		for (const waiting of this.#pending.splice(0)) waiting.reject(reason)
	}

	#lost(message) {
		this.#drop(new Error(message))
		if (this.#closed) return
		if (this.status !== Status.AuthFailure) this.#setStatus(Status.Disconnected, message)
		this.#retryTimer = setTimeout(() => this.#open(), this.#delay)
		this.#delay = Math.min(this.#delay * 2, this.#maxDelay)
	}

	#setStatus(status, message) {
		const changed = status !== this.status || message !== this.statusMessage
		this.status = status
		this.statusMessage = message
		if (changed) this.emit('status', status, message)
	}
}

// `1=SC100:C01 2=-:- ...` as { '1': { type: 'SC100', id: 'C01' }, '2': { type: '-', id: '-' } }.
function parseCameras(line) {
	const out = {}
	for (const [camera, value] of Object.entries(parseStateLine(line))) {
		const colon = value.indexOf(':')
		out[camera] = colon < 0 ? { type: value, id: '-' } : { type: value.slice(0, colon), id: value.slice(colon + 1) }
	}
	return out
}

module.exports = {
	StudiocamClient,
	CommandError,
	LineSplitter,
	Status,
	parseStateLine,
	parseEvent,
	parseHello,
	parseCameras,
}
