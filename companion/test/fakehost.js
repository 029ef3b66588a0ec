'use strict'
// A small stand-in for Companion: starts the module's entry as a child process
// and talks to it over its IPC channel as Companion does (register, init,
// feedback instances, actions), keeping what the module tells it (statuses,
// variable values, feedback values, definitions).
const path = require('node:path')
const { fork } = require('node:child_process')

const MODULE = path.resolve(__dirname, '..')

class FakeHost {
	constructor() {
		this.statuses = []
		this.variables = {}
		this.feedbackValues = {}
		this.feedbackHistory = {} // every value each feedback had, in turn
		this.definitions = {}
		this.logs = []
		this.savedConfig = undefined
		this.nextId = 1
		this.callbacks = new Map()
		this.changed = []
		this.child = fork(path.join(MODULE, 'src', 'main.js'), [], {
			cwd: MODULE,
			env: {
				...process.env,
				MODULE_MANIFEST: path.join(MODULE, 'companion', 'manifest.json'),
				CONNECTION_ID: 'test-connection',
				VERIFICATION_TOKEN: 'test-verification',
			},
			stdio: ['ignore', 'pipe', 'pipe', 'ipc'],
		})
		this.output = ''
		this.child.stdout.on('data', (d) => (this.output += d))
		this.child.stderr.on('data', (d) => (this.output += d))
		this.registered = new Promise((resolve) => (this.onRegister = resolve))
		this.exited = new Promise((resolve) => this.child.once('exit', resolve))
		this.child.on('message', (msg) => this.received(msg))
	}

	received(msg) {
		if (msg.direction === 'response') {
			const cb = this.callbacks.get(msg.callbackId)
			this.callbacks.delete(msg.callbackId)
			if (!cb) return
			const payload = msg.payload ? JSON.parse(msg.payload) : undefined
			if (msg.success) cb.resolve(payload)
			else cb.reject(new Error(payload?.message ?? JSON.stringify(payload)))
			return
		}
		const payload = msg.payload ? JSON.parse(msg.payload) : undefined
		const reply = (value) => {
			if (msg.callbackId)
				this.child.send({
					direction: 'response',
					callbackId: msg.callbackId,
					success: true,
					payload: JSON.stringify(value ?? {}),
				})
		}
		switch (msg.name) {
			case 'register':
				reply({})
				this.onRegister(payload)
				break
			case 'set-status':
				this.statuses.push(payload)
				break
			case 'setVariableValues':
			case 'setVariableDefinitions':
				if (msg.name === 'setVariableDefinitions') this.definitions.variables = payload.variables
				for (const { id, value } of payload.newValues ?? []) this.variables[id] = value
				break
			case 'updateFeedbackValues':
				for (const { id, value } of payload.values) {
					this.feedbackValues[id] = value
					;(this.feedbackHistory[id] ??= []).push(value)
				}
				break
			case 'setActionDefinitions':
				this.definitions.actions = payload.actions
				break
			case 'setFeedbackDefinitions':
				this.definitions.feedbacks = payload.feedbacks
				break
			case 'setPresetDefinitions':
				this.definitions.presets = payload.presets
				break
			case 'log-message':
				this.logs.push(payload)
				break
			case 'saveConfig':
				this.savedConfig = payload
				break
			default:
				reply(undefined)
		}
		for (const w of this.changed.splice(0)) w()
	}

	call(name, payload) {
		const callbackId = this.nextId++
		return new Promise((resolve, reject) => {
			this.callbacks.set(callbackId, { resolve, reject })
			this.child.send({ direction: 'call', name, payload: JSON.stringify(payload), callbackId })
		})
	}

	async init(config, secrets) {
		await this.registered
		return this.call('init', {
			label: 'studiocam',
			isFirstInit: false,
			config,
			secrets,
			lastUpgradeIndex: -1,
			feedbacks: {},
			actions: {},
		})
	}

	// Places feedbacks on buttons: { id: [feedbackId, options] }.
	placeFeedbacks(placed) {
		const feedbacks = {}
		for (const [id, [feedbackId, options]] of Object.entries(placed))
			feedbacks[id] = {
				id,
				controlId: `bank:${id}`,
				feedbackId,
				options,
				isInverted: false,
				disabled: false,
				upgradeIndex: null,
			}
		return this.call('updateFeedbacks', { feedbacks })
	}

	// Runs an action as a button press would; resolves with { success, errorMessage }.
	action(actionId, options = {}) {
		const id = `action-${this.nextId}`
		return this.call('executeAction', {
			action: { id, controlId: 'bank:press', actionId, options, disabled: false, upgradeIndex: null },
			surfaceId: undefined,
		})
	}

	get status() {
		return this.statuses.at(-1)?.status
	}

	async destroy() {
		try {
			await Promise.race([this.call('destroy', {}), new Promise((r) => setTimeout(r, 2000))])
		} finally {
			this.child.kill()
			await this.exited
		}
	}
}

module.exports = { FakeHost }
